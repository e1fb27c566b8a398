// Reading a window's contents (WindowContent.h).
#include "xsession/WindowContent.h"

#include <cstring>

#include <X11/Xutil.h>

namespace kivxsession {

// Inspects windows of a display through server requests, by title, single pixel or scan for black.
// The search visits a window before its children and stops at the first match. A window with the
// right title that is not viewable does not end it: its children are searched next.
Window FindViewableTitled(Display* dpy, Window from, const char* title,
                          const std::function<void(Window)>& visit) {
    if (visit) visit(from);
    char* name = nullptr;
    if (XFetchName(dpy, from, &name) && name != nullptr) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(dpy, from, &a) && a.map_state == IsViewable) return from;
    }
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    // A failed query counts as no match below this window, and the caller goes on with the next
    // sibling.
    if (!XQueryTree(dpy, from, &root, &parent, &children, &count)) return None;
    Window found = None;
    for (unsigned i = 0; i < count && found == None; ++i)
        found = FindViewableTitled(dpy, children[i], title, visit);
    if (children != nullptr) XFree(children);
    return found;
}

unsigned long PixelOf(Display* dpy, Window window, int x, int y) {
    XImage* image = XGetImage(dpy, window, x, y, 1, 1, AllPlanes, ZPixmap);
    // Callers must compare with ~0ul, since 0 is an ordinary pixel value.
    if (image == nullptr) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

bool HasBlackPixel(Display* dpy, Window window) {
    XWindowAttributes a;
    // XGetImage on an unviewable window is a protocol error, so the map state is checked first.
    if (!XGetWindowAttributes(dpy, window, &a) || a.map_state != IsViewable) return false;
    XImage* image = XGetImage(dpy, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool found = false;
    // Black means pixel value 0 here, whatever the colormap holds; the scan ends at the first hit.
    for (int y = 0; y < a.height && !found; ++y)
        for (int x = 0; x < a.width && !found; ++x) found = XGetPixel(image, x, y) == 0;
    XDestroyImage(image);
    return found;
}

}  // namespace kivxsession
