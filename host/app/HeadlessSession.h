// The scripted session of headless mode: opens the picker, clicks three
// swatches with XTest, uses Next Color and the nearest-color field, and
// optionally moves the dialog as a user would.
#ifndef KIV_HOST_HEADLESSSESSION_H
#define KIV_HOST_HEADLESSSESSION_H

#include <string>

#include <X11/Intrinsic.h>

#include "host/app/DemoOptions.h"
#include "host/app/DemoWindow.h"
#include "host/plugin/PluginLoader.h"

namespace kivhost {

// Runs the script; false with `error` when a step did not happen.
bool RunHeadlessSession(XtAppContext app, Widget top, DemoWindow& window, Plugin& plugin,
                        const SessionOptions& options, std::string& error);

}  // namespace kivhost

#endif  // KIV_HOST_HEADLESSSESSION_H
