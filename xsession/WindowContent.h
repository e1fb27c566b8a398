// What a window shows, read back from the server by a program that watches
// another one (the demo driver of the tests, the start benchmark): a window
// found by its title, a pixel, whether text has been drawn.
#ifndef KIV_XSESSION_WINDOWCONTENT_H
#define KIV_XSESSION_WINDOWCONTENT_H

#include <functional>

#include <X11/Xlib.h>

namespace kivxsession {

// The first viewable window titled `title` at or below `from`, depth first;
// `visit` (if any) sees every window looked at on the way.
Window FindViewableTitled(Display* dpy, Window from, const char* title,
                          const std::function<void(Window)>& visit = {});

// The pixel value at (x, y) of `window`, or ~0 when it cannot be read.
unsigned long PixelOf(Display* dpy, Window window, int x, int y);

// A black pixel anywhere in the viewable `window`: its text is drawn.
bool HasBlackPixel(Display* dpy, Window window);

}  // namespace kivxsession

#endif  // KIV_XSESSION_WINDOWCONTENT_H
