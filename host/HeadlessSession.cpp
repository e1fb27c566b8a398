// The headless session's script, driven through real input (XTest).
#include "HeadlessSession.h"

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include "Screenshot.h"

namespace kivhost {

namespace {

// Stands in for the main loop during the script. Xt handles events only while Until is running, so
// Hover and Click merely send input, and the program's reaction comes in the next Until or Settle.
class Driver {
  public:
    Driver(XtAppContext app, Display* dpy) : app_(app), dpy_(dpy) {}

    // Dispatches events until `done` holds, or gives up after `maxMs`.
    bool Until(const std::function<bool()>& done, int maxMs = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        for (;;) {
            // The round trip makes the server finish earlier requests, injected input included, so
            // the events they caused are queued before the loop below drains them.
            XSync(dpy_, False);
            while (XtAppPending(app_) != 0) XtAppProcessEvent(app_, XtIMAll);
            // Tested after the queue is drained and before the deadline, so the condition is
            // checked at least once and a late success still counts.
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            // Waits for the connection for at most 5 ms. That avoids a busy loop, yet Xt timers
            // still run and `done` is tested again when no event arrives.
            poll(&p, 1, 5);
        }
    }

    // The condition never holds, so this lasts the full time. Unlike a sleep it keeps dispatching,
    // so redraws and timers go on.
    void Settle(int ms) {
        Until([] { return false; }, ms);
    }

    // An unrealized widget has no window to ask about. IsViewable also requires every ancestor to
    // be mapped, so a mapped child of a hidden shell does not count.
    bool Viewable(Widget w) {
        if (w == nullptr || XtWindow(w) == None) return false;
        XWindowAttributes a;
        XGetWindowAttributes(dpy_, XtWindow(w), &a);
        return a.map_state == IsViewable;
    }

    void Hover(Widget w) {
        int x, y;
        Centre(w, x, y);
        // Enter it from outside, as a pointer does.
        XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), 0, 0, CurrentTime);
        XSync(dpy_, False);
        XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
        XSync(dpy_, False);
    }

    // The server delivers the press to whatever lies under the pointer, so the widget must be
    // viewable and uncovered at its centre.
    void Click(Widget w) {
        int x, y;
        Centre(w, x, y);
        XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
    }

  private:
    // The centre of `w` in root coordinates.
    void Centre(Widget w, int& x, int& y) {
        XWindowAttributes a;
        XGetWindowAttributes(dpy_, XtWindow(w), &a);
        Window child;
        // A 64 by 48 window at (100, 200) on the root gives (132, 224). XTest motion takes such
        // root coordinates.
        XTranslateCoordinates(dpy_, XtWindow(w), DefaultRootWindow(dpy_), a.width / 2, a.height / 2,
                              &x, &y, &child);
    }

    XtAppContext app_;
    Display* dpy_;
};

// The index counts the form's children from zero. An index past the end gives null, and so does a
// negative one, which the cast turns into a huge number. The list belongs to the widget and must
// not be freed.
Widget Swatch(Plugin& plugin, int index) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(*plugin.paletteForm, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    return static_cast<Cardinal>(index) < count ? children[index] : nullptr;
}

}  // namespace

// Each step builds on the one before, and the first required one that fails ends the run with its
// reason in `error`. A missing tool tip or an unfinished move does not fail the session.
bool RunHeadlessSession(XtAppContext app, Widget top, DemoWindow& window, Plugin& plugin,
                        const SessionOptions& options, std::string& error) {
    Display* dpy = XtDisplay(top);
    Driver drive(app, dpy);
    // A 1 ms limit keeps the quick scripted clicks from being taken for multiple clicks.
    XtSetMultiClickTime(dpy, 1);
    if (!drive.Until([&] { return drive.Viewable(top); })) {
        error = "the main window did not appear";
        return false;
    }

    if (!window.PickColor()) {
        error = "the color picker did not open";
        return false;
    }
    Widget shell = *plugin.shell;
    if (!drive.Until([&] { return drive.Viewable(shell); })) {
        error = "the color dialog did not appear";
        return false;
    }
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(shell, XtNx, &x, XtNy, &y, XtNwidth, &width, XtNheight, &height, nullptr);
    std::printf("dialog geometry %d %d %u %u\n", x, y, width, height);

    for (int index : {1, 10, 27}) {
        Widget swatch = Swatch(plugin, index);
        if (swatch == nullptr) {
            error = "the palette has no swatch " + std::to_string(index);
            return false;
        }
        // Comparing with the count taken just before the click keeps earlier picks from satisfying
        // the wait. Index 27 needs a palette of at least 28 children.
        const int before = window.Picks();
        drive.Click(swatch);
        if (!drive.Until([&] { return window.Picks() > before; }, 5000)) {
            error = "a click on swatch " + std::to_string(index) + " picked nothing";
            return false;
        }
    }

    window.NextColor();
    char* typed = XmTextFieldGetString(window.NearestField());
    // Calls the method directly instead of pressing Enter, so the field's own callback is not
    // involved.
    const bool nearestOk = window.ShowNearest(typed != nullptr ? typed : "");
    XtFree(typed);
    if (!nearestOk) {
        error = "the nearest-color field did not answer";
        return false;
    }
    drive.Settle(300);

    // Rest the pointer on a swatch so that its tool tip is in the picture.
    if (Widget swatch = Swatch(plugin, 20)) {
        drive.Hover(swatch);
        drive.Until(
            [&] {
                Widget tip = XmToolTipGetLabel(top);
                return tip != nullptr && drive.Viewable(XtParent(tip));
            },
            3000);
        drive.Settle(200);  // let the tip draw itself
    }

    if (!options.screenshot.empty()) {
        std::string why;
        if (!WriteScreenshot(dpy, options.screenshot, why)) {
            error = why;
            return false;
        }
        std::printf("screenshot %s\n", options.screenshot.c_str());
    }

    // The default width and height of 0 will not do here, as X rejects a window of zero size;
    // whoever sets moveDialog must set both.
    if (options.moveDialog) {
        // What a user does with the window manager: the shell follows the
        // window's ConfigureNotify.
        XMoveResizeWindow(dpy, XtWindow(shell), options.moveX, options.moveY,
                          static_cast<unsigned>(options.moveWidth),
                          static_cast<unsigned>(options.moveHeight));
        // Only the position is awaited, not the size, and running out of time is ignored.
        drive.Until([&] {
            Position nx = 0, ny = 0;
            XtVaGetValues(shell, XtNx, &nx, XtNy, &ny, nullptr);
            return nx == options.moveX && ny == options.moveY;
        });
        drive.Settle(100);
    }
    std::fflush(stdout);
    return true;
}

}  // namespace kivhost
