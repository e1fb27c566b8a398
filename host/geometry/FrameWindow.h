// Where the window manager has put a top-level window, and how to ask it
// for another place.
#ifndef KIV_HOST_GEOMETRY_FRAMEWINDOW_H
#define KIV_HOST_GEOMETRY_FRAMEWINDOW_H

#include <X11/Intrinsic.h>

namespace kivhost {

// A window's outline as the user sees it: its ancestor among the root's
// children (the window manager's frame, or the window itself).
struct Outline {
    int x = 0, y = 0, width = 0, height = 0;  // outer edges, root coordinates
    int border = 0;                           // the frame window's X border
    bool framed = false;                      // a window manager's frame holds it
    // The point a window is placed by and saved as: the frame's corner just
    // inside its X border.
    int PlaceX() const { return x + border; }
    int PlaceY() const { return y + border; }
};

// Reads the outline of top-level `window`. With `frame`, the frame (None
// when unframed) is named there and its structure events are asked for.
bool FrameOutline(Display* dpy, Window window, Outline& out, Window* frame = nullptr);

// Asks for the shell's place point (x, y) again as an EWMH request naming
// NorthWest gravity, with the shell's current size, where the window
// manager speaks EWMH.
void MoveByEwmh(Widget shell, int x, int y);

// Reads what the window manager of `root` supports now, and follows it
// from then on (the root's _NET_SUPPORTED through its property events), so
// that MoveByEwmh asks nothing at a show. Once, for the program's display.
void FollowWindowManagerFeatures(Display* dpy, Window root);

}  // namespace kivhost

#endif  // KIV_HOST_GEOMETRY_FRAMEWINDOW_H
