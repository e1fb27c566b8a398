// The headless session's script, driven through real input (XTest).
#include "host/app/HeadlessSession.h"

#include <cstdio>
#include <functional>

#include <X11/Xlib.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include "host/app/Screenshot.h"
#include "xsession/XtInput.h"

namespace kivhost {

namespace {

// Rests the pointer on `w`, entering it from outside as a pointer does.
void Hover(kivxsession::XtInput& drive, Widget w) {
    const kivxsession::Rect r = drive.RootGeometry(w);
    drive.MovePointer(0, 0);
    drive.MovePointer(r.CenterX(), r.CenterY());
}

Widget Swatch(Plugin& plugin, int index) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(*plugin.paletteForm, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    return static_cast<Cardinal>(index) < count ? children[index] : nullptr;
}

// Opens the picker and prints where its dialog came up.
bool ShowPicker(kivxsession::XtInput& drive, DemoWindow& window, Plugin& plugin,
                std::string& error) {
    if (!window.PickColor()) {
        error = "the color picker did not open";
        return false;
    }
    Widget shell = *plugin.shell;
    if (!drive.PumpUntil([&] { return drive.IsOnScreen(shell); })) {
        error = "the color dialog did not appear";
        return false;
    }
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(shell, XtNx, &x, XtNy, &y, XtNwidth, &width, XtNheight, &height, nullptr);
    std::printf("dialog geometry x=%d y=%d width=%u height=%u\n", x, y, width, height);
    return true;
}

// Three swatches clicked through real input, each a pick.
bool ClickSwatches(kivxsession::XtInput& drive, DemoWindow& window, Plugin& plugin,
                   std::string& error) {
    for (int index : {1, 10, 27}) {
        Widget swatch = Swatch(plugin, index);
        if (swatch == nullptr) {
            error = "the palette has no swatch " + std::to_string(index);
            return false;
        }
        const int before = window.Picks();
        drive.Click(swatch);
        if (!drive.PumpUntil([&] { return window.Picks() > before; })) {
            error = "a click on swatch " + std::to_string(index) + " picked nothing";
            return false;
        }
    }
    return true;
}

// Next Color, then the nearest palette color of what the field holds.
bool UseQueries(DemoWindow& window, std::string& error) {
    window.NextColor();
    char* typed = XmTextFieldGetString(window.NearestField());
    const bool nearestOk = window.ShowNearest(typed != nullptr ? typed : "");
    XtFree(typed);
    if (!nearestOk) error = "the nearest-color field did not answer";
    return nearestOk;
}

// Rests the pointer on a swatch so that its tool tip is in the picture.
void ShowToolTip(kivxsession::XtInput& drive, Widget top, Plugin& plugin) {
    Widget swatch = Swatch(plugin, 20);
    if (swatch == nullptr) return;
    Hover(drive, swatch);
    // Tool tips may be off (-xrm '*toolTipEnable: False'): then none comes.
    const bool shown = drive.PumpUntil(
        [&] {
            Widget tip = XmToolTipGetLabel(top);
            return tip != nullptr && drive.IsOnScreen(XtParent(tip));
        },
        3000);
    std::printf("tool tip %s\n", shown ? "shown" : "off");
    drive.Settle(200);  // let the tip draw itself
}

// What a user does with the window manager: the shell follows the window's
// ConfigureNotify.
void MoveDialog(kivxsession::XtInput& drive, Widget shell, const SessionOptions& options) {
    XMoveResizeWindow(XtDisplay(shell), XtWindow(shell), options.moveX, options.moveY,
                      static_cast<unsigned>(options.moveWidth),
                      static_cast<unsigned>(options.moveHeight));
    drive.PumpUntil([&] {
        Position nx = 0, ny = 0;
        XtVaGetValues(shell, XtNx, &nx, XtNy, &ny, nullptr);
        return nx == options.moveX && ny == options.moveY;
    });
    drive.Settle(100);
}

}  // namespace

bool RunHeadlessSession(XtAppContext app, Widget top, DemoWindow& window, Plugin& plugin,
                        const SessionOptions& options, std::string& error) {
    Display* dpy = XtDisplay(top);
    kivxsession::XtInput drive(app, dpy);
    XtSetMultiClickTime(dpy, 1);
    if (!drive.PumpUntil([&] { return drive.IsOnScreen(top); })) {
        error = "the main window did not appear";
        return false;
    }
    if (!ShowPicker(drive, window, plugin, error) || !ClickSwatches(drive, window, plugin, error) ||
        !UseQueries(window, error))
        return false;
    drive.Settle(300);
    ShowToolTip(drive, top, plugin);
    if (!options.screenshot.empty()) {
        std::vector<std::string> notes;
        if (!WriteScreenshot(dpy, options.screenshot, error, notes)) return false;
        for (const std::string& note : notes)
            std::fprintf(stderr, "kivcolor-demo: wrote %s, but %s\n", options.screenshot.c_str(),
                         note.c_str());
        std::printf("screenshot %s\n", options.screenshot.c_str());
    }
    if (options.moveDialog) MoveDialog(drive, *plugin.shell, options);
    std::fflush(stdout);
    return true;
}

}  // namespace kivhost
