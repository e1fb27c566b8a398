// The scripted session of headless mode: opens the picker, clicks three
// swatches with XTest, uses Next Color and the nearest-color field, and
// optionally moves the dialog as a user would.
#ifndef KIV_HOST_HEADLESSSESSION_H
#define KIV_HOST_HEADLESSSESSION_H

#include <string>

#include <X11/Intrinsic.h>

#include "DemoWindow.h"
#include "PluginLoader.h"

namespace kivhost {

struct SessionOptions {
    std::string screenshot;   // where the PNG goes
    bool moveDialog = false;  // move and resize the dialog before quitting
    int moveX = 0, moveY = 0, moveWidth = 0, moveHeight = 0;
};

// Runs the script; false with `error` when a step did not happen.
bool RunHeadlessSession(XtAppContext app, Widget top, DemoWindow& window, Plugin& plugin,
                        const SessionOptions& options, std::string& error);

}  // namespace kivhost

#endif  // KIV_HOST_HEADLESSSESSION_H
