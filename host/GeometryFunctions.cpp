// The geometry functions that the plug-in calls, exported by the host with
// C linkage.
#include <kivcolorsrvc/XdefaultsDimension.h>

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

#include "XdefaultsStore.h"

namespace {

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// Whatever the file says (a larger monitor, hand-edited numbers beyond 16
// bits), the dialog comes back whole on this screen.
void ClampToScreen(Widget widget, kivhost::WidgetGeometry& d) {
    Screen* screen = XtScreen(widget);
    const int screenWidth = WidthOfScreen(screen), screenHeight = HeightOfScreen(screen);
    Dimension width = 0, height = 0;
    XtVaGetValues(widget, XtNwidth, &width, XtNheight, &height, nullptr);
    if (d.hasWidth) d.width = Clamp(d.width, 1, screenWidth);
    if (d.hasHeight) d.height = Clamp(d.height, 1, screenHeight);
    const int w = d.hasWidth ? d.width : Clamp(width, 1, screenWidth);
    const int h = d.hasHeight ? d.height : Clamp(height, 1, screenHeight);
    if (d.hasX) d.x = Clamp(d.x, 0, screenWidth - w);
    if (d.hasY) d.y = Clamp(d.y, 0, screenHeight - h);
}

}  // namespace

// `flags` 0 restores position and size; no other value is used.
extern "C" int GetXdefaultsWidgetDimension(const char* appName, const char* key, Widget widget,
                                           int /*flags*/) {
    if (appName == nullptr || key == nullptr || widget == nullptr) return -1;
    kivhost::WidgetGeometry d = kivhost::ReadDimension(appName, key);
    Widget parent = XtParent(widget);
    if (!d.hasX && !d.hasY && parent != nullptr && XtIsRealized(parent)) {
        // Nothing kept yet: the first time, the dialog goes beside its parent
        // window rather than over it.
        Position px = 0, py = 0;
        Dimension pw = 0;
        XtTranslateCoords(parent, 0, 0, &px, &py);
        XtVaGetValues(parent, XtNwidth, &pw, nullptr);
        d.x = px + pw + 16;
        d.y = py;
        d.hasX = d.hasY = true;
    }
    ClampToScreen(widget, d);
    Arg args[4];
    Cardinal n = 0;
    if (d.hasX) XtSetArg(args[n], XtNx, static_cast<Position>(d.x)), ++n;
    if (d.hasY) XtSetArg(args[n], XtNy, static_cast<Position>(d.y)), ++n;
    if (d.hasWidth) XtSetArg(args[n], XtNwidth, static_cast<Dimension>(d.width)), ++n;
    if (d.hasHeight) XtSetArg(args[n], XtNheight, static_cast<Dimension>(d.height)), ++n;
    if (n > 0) XtSetValues(widget, args, n);
    return static_cast<int>(n);
}

extern "C" int SetXdefaultsWidgetDimension(const char* appName, const char* key, Widget widget) {
    if (appName == nullptr || key == nullptr || widget == nullptr) return -1;
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(widget, XtNx, &x, XtNy, &y, XtNwidth, &width, XtNheight, &height, nullptr);
    kivhost::WidgetGeometry d;
    d.x = x;
    d.y = y;
    d.width = width;
    d.height = height;
    return kivhost::WriteDimension(appName, key, d) ? 0 : -1;
}
