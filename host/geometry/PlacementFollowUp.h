// Window managers differ in what they put at the point a program asks for:
// the frame's outer corner, the corner inside its X border, the visible
// corner inside invisible resize borders, or the client window itself. So
// the point asked for is not always where the frame lands; once the manager
// has placed the dialog, its frame is read and moved by what it missed.
#ifndef KIV_HOST_GEOMETRY_PLACEMENTFOLLOWUP_H
#define KIV_HOST_GEOMETRY_PLACEMENTFOLLOWUP_H

#include <X11/Intrinsic.h>

namespace kivhost {

// `shell` was just asked to have its place point (see Outline) at
// (x, y). Once the window manager has let it be for a moment, its frame is
// read and, if the place point is elsewhere, asked again by the
// difference (a few times at most, until it is there). A later call for the same shell replaces an
// earlier one; the follow-up ends with the shell.
void FollowUpPlacement(Widget shell, int x, int y);

}  // namespace kivhost

#endif  // KIV_HOST_GEOMETRY_PLACEMENTFOLLOWUP_H
