// A PNG screenshot of a display's root window.
#ifndef KIV_HOST_SCREENSHOT_H
#define KIV_HOST_SCREENSHOT_H

#include <string>

#include <X11/Xlib.h>

namespace kivhost {

bool WriteScreenshot(Display* dpy, const std::string& path, std::string& error);

}  // namespace kivhost

#endif  // KIV_HOST_SCREENSHOT_H
