// The geometry functions that the plug-in calls, exported by the host with
// C linkage.
//
// Saved and restored is the point a window manager places a window by when
// the window asks to move: the top-left corner of the frame it adds, just
// inside the frame window's own X border (openbox draws its border inside
// the frame, twm gives the frame a 2-pixel X border), or the window itself
// when there is no window manager. The size is the client window's own.
// Managers that place another corner there (fluxbox and wmaker the outer
// one, marco the one inside its invisible borders, i3 the client's) get
// a second request by what they missed (PlacementFollowUp.h), so what is
// saved is what the user saw, and what is restored is that again; a dialog
// hidden before the save is saved where it was last seen framed
// (LastSeenFrame.h).
// Saving the client's position instead would make the dialog creep by the
// frame's decoration on every run; saving the frame's outer corner would
// make it creep by twm's border.
//
// A move after the map is asked twice where the window manager speaks EWMH:
// as a plain configure request (what Xt sends, and all twm and mwm read)
// and as _NET_MOVERESIZE_WINDOW naming NorthWest gravity. fvwm reads a
// program's configure request as the client's own position until it has
// seen which convention the program follows, so the dialog would come back
// offset by the title and border each run; the EWMH request names the
// convention, and the window manager handles both in order.
#include "host/geometry/GeometryFunctions.h"

#include <kivcolorsrvc/XdefaultsDimension.h>

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <Xm/Xm.h>

#include "host/geometry/FollowedFrame.h"
#include "host/geometry/FrameWindow.h"
#include "host/geometry/LastSeenFrame.h"
#include "host/geometry/Monitors.h"
#include "host/geometry/PlacementFollowUp.h"

namespace {

using kivhost::Outline;

kivhost::XdefaultsFile* g_defaults = nullptr;
Widget g_dialog = nullptr;  // the shell last restored, while it lives

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// What the window manager adds around a top-level window, judged from a
// realized shell that it already manages (the dialog's parent).
// `border` is the frame window's X border, by which the place point lies
// inside the outline.
// `known` is the shell's outline when the caller has read it already.
void Decoration(Widget shell, const Outline* known, int& extraWidth, int& extraHeight,
                int& border) {
    extraWidth = extraHeight = border = 0;
    while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
    if (shell == nullptr || !XtIsRealized(shell)) return;
    Outline frame;
    if (known != nullptr)
        frame = *known;
    else if (!kivhost::FollowedOutline(shell, frame) &&
             !kivhost::FrameOutline(XtDisplay(shell), XtWindow(shell), frame))
        return;
    Dimension width = 0, height = 0;
    XtVaGetValues(shell, XtNwidth, &width, XtNheight, &height, nullptr);
    extraWidth = frame.width > width ? frame.width - width : 0;
    extraHeight = frame.height > height ? frame.height - height : 0;
    border = frame.border;
}

// Whatever the file says (a monitor unplugged since, hand-edited numbers
// beyond 16 bits), the dialog comes back whole on one monitor, frame
// included: on `monitor` where one is named (a first open's, the parent's),
// else on the one its outline overlaps most, or the nearest.
void ClampToMonitor(Widget widget, const Outline* parentFrame, const kivhost::Area* monitor,
                    kivhost::WidgetGeometry& d) {
    int extraWidth = 0, extraHeight = 0, border = 0;
    Decoration(XtParent(widget), parentFrame, extraWidth, extraHeight, border);
    Dimension width = 0, height = 0;
    XtVaGetValues(widget, XtNwidth, &width, XtNheight, &height, nullptr);
    Position shellX = 0, shellY = 0;
    XtVaGetValues(widget, XtNx, &shellX, XtNy, &shellY, nullptr);
    const kivhost::Area outline = {(d.hasX ? d.x : shellX) - border,
                                   (d.hasY ? d.y : shellY) - border,
                                   (d.hasWidth ? d.width : width) + extraWidth,
                                   (d.hasHeight ? d.height : height) + extraHeight};
    const kivhost::Area m =
        monitor != nullptr ? *monitor : kivhost::MonitorFor(XtScreen(widget), outline);
    const int roomWidth = m.width - extraWidth > 1 ? m.width - extraWidth : 1;
    const int roomHeight = m.height - extraHeight > 1 ? m.height - extraHeight : 1;
    if (d.hasWidth) d.width = Clamp(d.width, 1, roomWidth);
    if (d.hasHeight) d.height = Clamp(d.height, 1, roomHeight);
    const int w = (d.hasWidth ? d.width : Clamp(width, 1, roomWidth)) + extraWidth;
    const int h = (d.hasHeight ? d.height : Clamp(height, 1, roomHeight)) + extraHeight;
    // d.x and d.y are place points, `border` inside the outline.
    if (d.hasX) d.x = border + Clamp(d.x - border, m.x, m.width - w > 0 ? m.x + m.width - w : m.x);
    if (d.hasY)
        d.y = border + Clamp(d.y - border, m.y, m.height - h > 0 ? m.y + m.height - h : m.y);
}

// The outline of the top-level window that holds `parent`: followed from
// then on (the demo follows its main window from the start, so a show asks
// nothing), read once where it was not known yet.
bool ParentOutline(Widget parent, Outline& out) {
    Widget shell = parent;
    while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
    if (shell == nullptr) return kivhost::FrameOutline(XtDisplay(parent), XtWindow(parent), out);
    kivhost::FollowFrame(shell);
    return kivhost::FollowedOutline(shell, out) ||
           kivhost::FrameOutline(XtDisplay(parent), XtWindow(parent), out);
}

// The dialog never gets smaller than its natural size: the size it has on
// the first show, before anything kept is applied. The window manager keeps
// to the same minimum when the user resizes.
void KeepNaturalSizeAsMinimum(Widget shell, kivhost::WidgetGeometry& d) {
    Dimension width = 0, height = 0;
    XtVaGetValues(shell, XtNwidth, &width, XtNheight, &height, nullptr);
    if (width == 0 || height == 0) return;
    XtVaSetValues(shell, XmNminWidth, static_cast<int>(width), XmNminHeight,
                  static_cast<int>(height), nullptr);
    if (d.hasWidth && d.width < width) d.width = width;
    if (d.hasHeight && d.height < height) d.height = height;
}

// A dialog shell is shown while its one child is managed.
bool Shown(Widget shell) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(shell, XtNchildren, &children, XtNnumChildren, &count, nullptr);
    return count > 0 && XtIsManaged(children[0]);
}

void ForgetDialog(Widget widget, XtPointer, XtPointer) {
    if (widget == g_dialog) g_dialog = nullptr;
}

}  // namespace

void kivhost::KeepGeometryIn(XdefaultsFile* file) {
    g_defaults = file;
}

void kivhost::KeepDialogOnMonitors(Display* dpy) {
    Widget shell = g_dialog;
    if (shell == nullptr || XtDisplay(shell) != dpy || !XtIsRealized(shell) || !Shown(shell))
        return;
    // Read once where the events have not told it (no window manager moved
    // it): a change of monitors is rare.
    Outline frame;
    if (!kivhost::FollowedOutline(shell, frame) && !kivhost::ReadShellFrame(shell, frame)) return;
    // Off every monitor, or beyond the screen's edge now: back onto the
    // monitor it overlaps most, or the nearest.
    Screen* screen = XtScreen(shell);
    const Area outline = {frame.x, frame.y, frame.width, frame.height};
    const Area whole = {0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
    bool onSome = false;
    for (const Area& m : MonitorsOf(screen)) onSome = onSome || m.Overlap(outline) > 0;
    if (onSome && whole.Contains(outline)) return;
    WidgetGeometry d;
    d.x = frame.PlaceX();
    d.y = frame.PlaceY();
    d.hasX = d.hasY = true;
    ClampToMonitor(shell, nullptr, nullptr, d);
    XtVaSetValues(shell, XtNx, static_cast<Position>(d.x), XtNy, static_cast<Position>(d.y),
                  nullptr);
    if (frame.framed) MoveByEwmh(shell, d.x, d.y);
}

// `flags` 0 restores position and size; no other value is used.
extern "C" int GetXdefaultsWidgetDimension(const char* appName, const char* key, Widget widget,
                                           int /*flags*/) {
    if (appName == nullptr || key == nullptr || widget == nullptr) return -1;
    kivhost::WidgetGeometry d;
    if (g_defaults != nullptr) d = g_defaults->ReadDimension(appName, key);
    Widget parent = XtParent(widget);
    // The parent's frame, read once: it places a first open and measures
    // the manager's decoration for the clamp.
    Outline parentFrame;
    const bool haveParentFrame =
        parent != nullptr && XtIsRealized(parent) && ParentOutline(parent, parentFrame);
    kivhost::Area parentsMonitor;
    const bool firstOpen = !d.hasX && !d.hasY && haveParentFrame;
    if (firstOpen) {
        // Nothing kept yet: the first time, the dialog goes beside its parent
        // window rather than over it, wholly on the monitor of the parent's
        // centre.
        d.x = parentFrame.x + parentFrame.width + 16 + parentFrame.border;
        d.y = parentFrame.PlaceY();
        d.hasX = d.hasY = true;
        parentsMonitor = kivhost::MonitorAt(XtScreen(widget), parentFrame.x + parentFrame.width / 2,
                                            parentFrame.y + parentFrame.height / 2);
    }
    if (XtIsShell(widget)) {
        kivhost::FollowSeenFrame(widget);
        KeepNaturalSizeAsMinimum(widget, d);
        if (g_dialog == nullptr) XtAddCallback(widget, XtNdestroyCallback, ForgetDialog, nullptr);
        g_dialog = widget;
    }
    ClampToMonitor(widget, haveParentFrame && XtIsShell(parent) ? &parentFrame : nullptr,
                   firstOpen ? &parentsMonitor : nullptr, d);
    Arg args[4];
    Cardinal n = 0;
    if (d.hasX) XtSetArg(args[n], XtNx, static_cast<Position>(d.x)), ++n;
    if (d.hasY) XtSetArg(args[n], XtNy, static_cast<Position>(d.y)), ++n;
    if (d.hasWidth) XtSetArg(args[n], XtNwidth, static_cast<Dimension>(d.width)), ++n;
    if (d.hasHeight) XtSetArg(args[n], XtNheight, static_cast<Dimension>(d.height)), ++n;
    if (n > 0) XtSetValues(widget, args, n);
    // With the host's own window unframed no window manager is placing
    // windows, so the move is all there is to ask (and on a slow link the
    // EWMH check's two round trips are saved). Where a manager frames them,
    // it may place by another corner.
    const bool noManager = haveParentFrame && !parentFrame.framed;
    if (d.hasX && d.hasY && XtIsShell(widget) && !noManager) {
        kivhost::MoveByEwmh(widget, d.x, d.y);
        if (haveParentFrame) kivhost::FollowUpPlacement(widget, d.x, d.y);
    }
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
    // Framed now: the frame is what the user sees. Not framed: the window
    // manager has taken the frame away (the dialog was hidden first), and
    // the frame last seen is what the user saw; without a manager the
    // window is its own outline.
    Outline frame;
    int seenX = 0, seenY = 0;
    const bool read = kivhost::ReadShellFrame(widget, frame);
    if (read && frame.framed) {
        d.x = frame.PlaceX();
        d.y = frame.PlaceY();
    } else if (kivhost::LastSeenPlace(widget, seenX, seenY)) {
        d.x = seenX;
        d.y = seenY;
    } else if (read) {
        d.x = frame.PlaceX();
        d.y = frame.PlaceY();
    }
    d.width = width;
    d.height = height;
    return g_defaults != nullptr && g_defaults->WriteDimension(appName, key, d) ? 0 : -1;
}
