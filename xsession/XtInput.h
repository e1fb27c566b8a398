// Driving an Xt application from inside its own process: event dispatch
// until a condition holds, window state as the server sees it, and pointer
// input through XTest. Used by the headless session and by the tests.
#ifndef KIV_HOST_XTINPUT_H
#define KIV_HOST_XTINPUT_H

#include <functional>

#include <X11/Intrinsic.h>

namespace kivhost {

struct Rect {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    int CenterX() const { return x + static_cast<int>(width) / 2; }
    int CenterY() const { return y + static_cast<int>(height) / 2; }
};

class XtInput {
  public:
    XtInput() = default;
    XtInput(XtAppContext app, Display* dpy) : app_(app), dpy_(dpy) {}

    // Dispatches everything the server has sent so far.
    void Pump();
    // Dispatches events until `done` holds; false when it did not within
    // `maxMs` (a guard against hanging, not a timing assertion).
    bool PumpUntil(const std::function<bool()>& done, int maxMs = 10000);
    // Dispatches events for `ms`, so that the absence of an effect means something.
    void Settle(int ms) {
        PumpUntil([] { return false; }, ms);
    }

    // The widget's window in root coordinates, asked of the server.
    Rect RootGeometry(Widget w);
    bool IsOnScreen(Widget w);

    void MovePointer(int x, int y);
    // Press and release button 1 at a root position, or at the centre of `w`.
    void ClickAt(int x, int y);
    void Click(Widget w);

  protected:
    void Attach(XtAppContext app, Display* dpy) {
        app_ = app;
        dpy_ = dpy;
    }

    XtAppContext app_ = nullptr;
    Display* dpy_ = nullptr;
};

}  // namespace kivhost

#endif  // KIV_HOST_XTINPUT_H
