// The frame last seen around a shell: followed through the server's events
// (FollowedFrame.h), and read when the placement follow-up reads it and at
// each save.
#include "host/geometry/LastSeenFrame.h"

#include <X11/StringDefs.h>

#include <map>

#include "host/geometry/FollowedFrame.h"

namespace kivhost {

namespace {

struct SeenFrame {
    bool seen = false;  // a framed read was made
    int placeX = 0, placeY = 0;
};

std::map<Widget, SeenFrame>& Followed() {
    static std::map<Widget, SeenFrame> followed;
    return followed;
}

// The hide: the outline followed until now is what the user last saw.
// What the window manager does with the frame afterwards (fvwm shrinks it
// to the client before it lets go, twm destroys it) is no part of it.
void OnPopdown(Widget shell, XtPointer, XtPointer) {
    Outline frame;
    auto found = Followed().find(shell);
    if (found == Followed().end() || !XtIsRealized(shell)) return;
    // Where a read is still waiting (FollowedOutline makes it now), the
    // server is held for it: the shell's withdrawal is queued, and the
    // manager must not take the frame away between its reads (twm does).
    // The grab and its release cost no round trip.
    Display* dpy = XtDisplay(shell);
    XGrabServer(dpy);
    const bool known = FollowedOutline(shell, frame);
    XUngrabServer(dpy);
    XFlush(dpy);
    if (!known || !frame.framed) return;
    found->second.seen = true;
    found->second.placeX = frame.PlaceX();
    found->second.placeY = frame.PlaceY();
}

void OnDestroyed(Widget shell, XtPointer, XtPointer) {
    Followed().erase(shell);
}

}  // namespace

void FollowSeenFrame(Widget shell) {
    if (Followed().count(shell) != 0) return;
    Followed()[shell] = SeenFrame{};
    // Its frame is followed through the server's events: a hide reads
    // nothing, and notes the outline the user last saw.
    FollowFrame(shell, false);
    XtAddCallback(shell, XtNpopdownCallback, OnPopdown, nullptr);
    XtAddCallback(shell, XtNdestroyCallback, OnDestroyed, nullptr);
}

bool ReadShellFrame(Widget shell, Outline& out) {
    if (!XtIsRealized(shell) || !FrameOutline(XtDisplay(shell), XtWindow(shell), out)) return false;
    auto found = Followed().find(shell);
    if (found != Followed().end() && out.framed) {
        found->second.seen = true;
        found->second.placeX = out.PlaceX();
        found->second.placeY = out.PlaceY();
    }
    return true;
}

bool LastSeenPlace(Widget shell, int& x, int& y) {
    auto found = Followed().find(shell);
    if (found == Followed().end() || !found->second.seen) return false;
    x = found->second.placeX;
    y = found->second.placeY;
    return true;
}

}  // namespace kivhost
