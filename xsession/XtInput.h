// Driving an Xt application from inside its own process: event dispatch
// until a condition holds, window state as the server sees it, and pointer
// input through XTest. Used by the headless session and by the tests.
#ifndef KIV_XSESSION_XTINPUT_H
#define KIV_XSESSION_XTINPUT_H

#include <functional>

#include <X11/Intrinsic.h>

namespace kivxsession {

struct Rect {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    int CenterX() const { return x + static_cast<int>(width) / 2; }
    int CenterY() const { return y + static_cast<int>(height) / 2; }
};

// How long a wait for an expected effect may take before it counts as a
// hang: generous, so that a loaded machine or valgrind never trips it.
constexpr int kWaitBoundMs = 60000;

class XtInput {
  public:
    XtInput() = default;
    XtInput(XtAppContext app, Display* dpy) : app_(app), dpy_(dpy) {}

    // Dispatches everything the server has sent so far.
    void Pump();
    // Dispatches events until `done` holds; false when it did not within
    // `maxMs` (a guard against hanging, not a timing assertion).
    bool PumpUntil(const std::function<bool()>& done, int maxMs = kWaitBoundMs);
    // Dispatches events for `ms`, so that the absence of an effect means something.
    void Settle(int ms) {
        PumpUntil([] { return false; }, ms);
    }

    // The widget's window in the coordinates of its screen's root, asked of
    // the server.
    Rect RootGeometry(Widget w);
    bool IsOnScreen(Widget w);

    // Root positions are on `screen`, the display's default one unless given.
    void MovePointer(int x, int y, int screen = -1);
    // Press and release button 1 at a root position, or at the centre of `w`.
    void ClickAt(int x, int y, int screen = -1);
    void Click(Widget w);

  protected:
    void Attach(XtAppContext app, Display* dpy) {
        app_ = app;
        dpy_ = dpy;
    }

    XtAppContext app_ = nullptr;
    Display* dpy_ = nullptr;
};

}  // namespace kivxsession

#endif  // KIV_XSESSION_XTINPUT_H
