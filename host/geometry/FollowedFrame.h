// A top-level shell's outline followed through the server's structure
// events, so that placing a window beside it, or saving where it was last
// seen, asks the server nothing when the user acts: the window tree is read
// once when the window manager reparents the shell (or when the following
// starts), and every later move, resize, reparent or end of the frame
// arrives as an event. The events of the frame, a window of the window
// manager's, are taken before Xt dispatches them (it knows no widget of
// that window).
#ifndef KIV_HOST_GEOMETRY_FOLLOWEDFRAME_H
#define KIV_HOST_GEOMETRY_FOLLOWEDFRAME_H

#include <X11/Intrinsic.h>

#include "host/geometry/FrameWindow.h"

namespace kivhost {

// Starts following `shell` (once; it ends with the shell). With `readNow`
// its window tree is read when the program is next idle (a shell already
// on screen, as a main window at the start); without, its outline comes
// with the events: a window manager's reparent (then one read), or, where
// none frames it, its own moves (a shell about to be shown, whose read
// would hold up its paint).
void FollowFrame(Widget shell, bool readNow = true);

// The outline now, where `shell` is followed and its outline known. A read
// still waiting for the program to be idle is made first.
bool FollowedOutline(Widget shell, Outline& out);

}  // namespace kivhost

#endif  // KIV_HOST_GEOMETRY_FOLLOWEDFRAME_H
