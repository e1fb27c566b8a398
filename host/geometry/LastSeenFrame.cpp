// The frame last seen around a shell: read when the placement follow-up
// reads it, at each hide and at each save.
#include "host/geometry/LastSeenFrame.h"

#include <X11/StringDefs.h>

#include <map>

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

// The hide: the shell's withdrawal is queued, and the server processes it
// before the reads, so the manager hears of it meanwhile and may take the
// frame away between two of them (twm does). The server held for the
// reads, the manager waits; what they find is the frame where the user saw
// it last. The grab and its release cost no round trip.
void OnPopdown(Widget shell, XtPointer, XtPointer) {
    if (!XtIsRealized(shell)) return;
    Display* dpy = XtDisplay(shell);
    XGrabServer(dpy);
    Outline frame;
    ReadShellFrame(shell, frame);
    XUngrabServer(dpy);
    XFlush(dpy);
}

void OnDestroyed(Widget shell, XtPointer, XtPointer) {
    Followed().erase(shell);
}

}  // namespace

void FollowSeenFrame(Widget shell) {
    if (Followed().count(shell) != 0) return;
    Followed()[shell] = SeenFrame{};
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
