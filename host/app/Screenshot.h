// A PNG screenshot of a display's root window.
#ifndef KIV_HOST_SCREENSHOT_H
#define KIV_HOST_SCREENSHOT_H

#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace kivhost {

// What of the file's mode and attributes the file system did not take is
// in `notes`; the screenshot is written all the same.
bool WriteScreenshot(Display* dpy, const std::string& path, std::string& error,
                     std::vector<std::string>& notes);

}  // namespace kivhost

#endif  // KIV_HOST_SCREENSHOT_H
