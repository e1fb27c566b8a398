// Event dispatch and XTest pointer input for an Xt application.
#include "XtInput.h"

#include <poll.h>

#include <chrono>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kivxsession {

void XtInput::Pump() {
    XSync(dpy_, False);
    while (XtAppPending(app_) != 0) XtAppProcessEvent(app_, XtIMAll);
}

bool XtInput::PumpUntil(const std::function<bool()>& done, int maxMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    for (;;) {
        Pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, 5);  // also lets Xt timers come due
    }
}

Rect XtInput::RootGeometry(Widget w) {
    Rect r;
    Window win = XtWindow(w);
    if (win == None) return r;
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy_, win, &attrs);
    Window child;
    XTranslateCoordinates(dpy_, win, DefaultRootWindow(dpy_), 0, 0, &r.x, &r.y, &child);
    r.width = static_cast<unsigned>(attrs.width);
    r.height = static_cast<unsigned>(attrs.height);
    return r;
}

bool XtInput::IsOnScreen(Widget w) {
    if (w == nullptr || XtWindow(w) == None) return false;
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy_, XtWindow(w), &attrs);
    return attrs.map_state == IsViewable;
}

void XtInput::MovePointer(int x, int y) {
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
    XSync(dpy_, False);
}

void XtInput::ClickAt(int x, int y) {
    MovePointer(x, y);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XSync(dpy_, False);
}

void XtInput::Click(Widget w) {
    const Rect r = RootGeometry(w);
    ClickAt(r.CenterX(), r.CenterY());
}

}  // namespace kivxsession
