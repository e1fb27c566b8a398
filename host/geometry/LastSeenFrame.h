// Where the user last saw a dialog's frame. A window manager may take the
// frame away when the dialog is hidden (twm destroys it and puts the
// window back on the root where it likes), so a save after that cannot
// read what the user saw: it asks here.
#ifndef KIV_HOST_GEOMETRY_LASTSEENFRAME_H
#define KIV_HOST_GEOMETRY_LASTSEENFRAME_H

#include <X11/Intrinsic.h>

#include "host/geometry/FrameWindow.h"

namespace kivhost {

// Starts following `shell` (once; it ends with the shell): its frame is
// followed through the server's events (FollowedFrame.h), and each hide
// notes the outline followed until then.
void FollowSeenFrame(Widget shell);

// Reads the shell's frame now (FrameOutline); a framed outline is noted as
// the one last seen.
bool ReadShellFrame(Widget shell, Outline& out);

// The place point (Outline::PlaceX/PlaceY) of the frame last seen around
// `shell`; false when the shell was never seen framed.
bool LastSeenPlace(Widget shell, int& x, int& y);

}  // namespace kivhost

#endif  // KIV_HOST_GEOMETRY_LASTSEENFRAME_H
