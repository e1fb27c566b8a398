// Event dispatch and XTest pointer input for an Xt application.
#include "xsession/XtInput.h"

#include <poll.h>

#include <chrono>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kivxsession {

// Drives widgets by faking pointer input on the server and then dispatching the events that come
// back. The input methods only sync with the server, so a caller must pump afterwards before the
// widgets react. XSync keeps the queued events, and its round trip brings in what earlier requests
// caused.
void XtInput::Pump() {
    XSync(dpy_, False);
    while (XtAppPending(app_) != 0) XtAppProcessEvent(app_, XtIMAll);
}

// The condition is tested after each pump and before the deadline, so even `maxMs` of 0 gives it
// one chance.
bool XtInput::PumpUntil(const std::function<bool()>& done, int maxMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    for (;;) {
        Pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Sleeps until the connection has data, at most 5 ms, rather than spinning.
        pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, 5);  // also lets Xt timers come due
    }
}

Rect XtInput::RootGeometry(Widget w) {
    Rect r;
    Window win = XtWindow(w);
    // An unrealized widget has no window and yields the all-zero Rect.
    if (win == None) return r;
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy_, win, &attrs);
    Window child;
    XTranslateCoordinates(dpy_, win, attrs.root, 0, 0, &r.x, &r.y, &child);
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

void XtInput::MovePointer(int x, int y, int screen) {
    if (screen < 0) screen = DefaultScreen(dpy_);
    // XTest moves the pointer within its present screen only: a warp takes
    // it to another screen first.
    Window root = None, child = None;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    // `root` receives the root window of the screen the pointer is on now, which may differ from
    // the one asked about.
    XQueryPointer(dpy_, RootWindow(dpy_, screen), &root, &child, &rootX, &rootY, &winX, &winY,
                  &mask);
    if (root != RootWindow(dpy_, screen))
        XWarpPointer(dpy_, None, RootWindow(dpy_, screen), 0, 0, 0, 0, x, y);
    XTestFakeMotionEvent(dpy_, screen, x, y, CurrentTime);
    XSync(dpy_, False);
}

void XtInput::ClickAt(int x, int y, int screen) {
    MovePointer(x, y, screen);
    // The button events carry no position: they act where the pointer is, so the move must come
    // first.
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XSync(dpy_, False);
}

void XtInput::Click(Widget w) {
    const Rect r = RootGeometry(w);
    // Uses the widget's own screen, as the root position holds there only. A window at x 100, 51
    // wide, is clicked at 125.
    ClickAt(r.CenterX(), r.CenterY(), XScreenNumberOfScreen(XtScreen(w)));
}

}  // namespace kivxsession
