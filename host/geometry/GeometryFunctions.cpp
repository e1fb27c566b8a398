// The geometry functions that the plug-in calls, exported by the host with
// C linkage.
//
// Saved and restored is the point a window manager places a window by when
// the window asks to move: the top-left corner of the frame it adds, just
// inside the frame window's own X border (openbox draws its border inside
// the frame, twm gives the frame a 2-pixel X border), or the window itself
// when there is no window manager. The size is the client window's own.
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
#include <kivcolorsrvc/XdefaultsDimension.h>

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <X11/StringDefs.h>
#include <Xm/Xm.h>

#include "host/defaults/XdefaultsStore.h"

namespace {

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

struct Outline {
    int x = 0, y = 0, width = 0, height = 0;  // outer edges, root coordinates
    int border = 0;                           // the frame window's X border
    int PlaceX() const { return x + border; }
    int PlaceY() const { return y + border; }
};

// The window's outline as the user sees it: its ancestor among the root's
// children (the window manager's frame, or the window itself).
bool FrameOutline(Display* dpy, Window window, Outline& out) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    for (;;) {
        if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return false;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == None) break;
        window = parent;
    }
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(dpy, window, &root, &x, &y, &width, &height, &border, &depth)) return false;
    out.x = x;
    out.y = y;
    out.border = static_cast<int>(border);
    out.width = static_cast<int>(width + 2 * border);
    out.height = static_cast<int>(height + 2 * border);
    return true;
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
    else if (!FrameOutline(XtDisplay(shell), XtWindow(shell), frame))
        return;
    Dimension width = 0, height = 0;
    XtVaGetValues(shell, XtNwidth, &width, XtNheight, &height, nullptr);
    extraWidth = frame.width > width ? frame.width - width : 0;
    extraHeight = frame.height > height ? frame.height - height : 0;
    border = frame.border;
}

// The two EWMH atoms, interned together once per display: each show would
// otherwise wait twice for them (a network round trip each on a slow link).
struct EwmhAtoms {
    Display* display = nullptr;
    Atom supported = None;
    Atom moveResize = None;
};

const EwmhAtoms& AtomsOf(Display* dpy) {
    static EwmhAtoms atoms;
    if (atoms.display != dpy) {
        char* names[] = {const_cast<char*>("_NET_SUPPORTED"),
                         const_cast<char*>("_NET_MOVERESIZE_WINDOW")};
        Atom found[2] = {None, None};
        XInternAtoms(dpy, names, 2, False, found);
        atoms.display = dpy;
        atoms.supported = found[0];
        atoms.moveResize = found[1];
    }
    return atoms;
}

bool WindowManagerSupports(Display* dpy, Window root, Atom feature) {
    const Atom supported = AtomsOf(dpy).supported;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                           &after, &data) != Success)
        return false;
    bool found = false;
    if (type == XA_ATOM && format == 32 && data != nullptr) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == feature;
    }
    if (data != nullptr) XFree(data);
    return found;
}

// The place point again, as an EWMH request that names its gravity. It
// carries the size too, the size the shell has now: a manager that reads a
// request without the size flags as a change of size (fluxbox adds its
// decoration) leaves the size as it is.
void MoveByEwmh(Widget shell, int x, int y) {
    if (!XtIsRealized(shell)) return;  // the first map places it by its position
    Display* dpy = XtDisplay(shell);
    const Window root = RootWindowOfScreen(XtScreen(shell));
    const Atom moveResize = AtomsOf(dpy).moveResize;
    if (!WindowManagerSupports(dpy, root, moveResize)) return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = XtWindow(shell);
    event.xclient.message_type = moveResize;
    event.xclient.format = 32;
    Dimension width = 0, height = 0;
    XtVaGetValues(shell, XtNwidth, &width, XtNheight, &height, nullptr);
    const long xGiven = 1L << 8, yGiven = 1L << 9, widthGiven = 1L << 10, heightGiven = 1L << 11,
               fromApplication = 1L << 12;
    event.xclient.data.l[0] =
        NorthWestGravity | xGiven | yGiven | widthGiven | heightGiven | fromApplication;
    event.xclient.data.l[1] = x;
    event.xclient.data.l[2] = y;
    event.xclient.data.l[3] = width;
    event.xclient.data.l[4] = height;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Whatever the file says (a larger monitor, hand-edited numbers beyond 16
// bits), the dialog comes back whole on this screen, frame included.
void ClampToScreen(Widget widget, const Outline* parentFrame, kivhost::WidgetGeometry& d) {
    Screen* screen = XtScreen(widget);
    int extraWidth = 0, extraHeight = 0, border = 0;
    Decoration(XtParent(widget), parentFrame, extraWidth, extraHeight, border);
    const int screenWidth = WidthOfScreen(screen), screenHeight = HeightOfScreen(screen);
    Dimension width = 0, height = 0;
    XtVaGetValues(widget, XtNwidth, &width, XtNheight, &height, nullptr);
    const int roomWidth = screenWidth - extraWidth > 1 ? screenWidth - extraWidth : 1;
    const int roomHeight = screenHeight - extraHeight > 1 ? screenHeight - extraHeight : 1;
    if (d.hasWidth) d.width = Clamp(d.width, 1, roomWidth);
    if (d.hasHeight) d.height = Clamp(d.height, 1, roomHeight);
    const int w = (d.hasWidth ? d.width : Clamp(width, 1, roomWidth)) + extraWidth;
    const int h = (d.hasHeight ? d.height : Clamp(height, 1, roomHeight)) + extraHeight;
    // d.x and d.y are place points, `border` inside the outline.
    if (d.hasX) d.x = border + Clamp(d.x - border, 0, screenWidth - w > 0 ? screenWidth - w : 0);
    if (d.hasY) d.y = border + Clamp(d.y - border, 0, screenHeight - h > 0 ? screenHeight - h : 0);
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

}  // namespace

// `flags` 0 restores position and size; no other value is used.
extern "C" int GetXdefaultsWidgetDimension(const char* appName, const char* key, Widget widget,
                                           int /*flags*/) {
    if (appName == nullptr || key == nullptr || widget == nullptr) return -1;
    kivhost::WidgetGeometry d = kivhost::ReadDimension(appName, key);
    Widget parent = XtParent(widget);
    // The parent's frame, read once: it places a first open and measures
    // the manager's decoration for the clamp.
    Outline parentFrame;
    const bool haveParentFrame = parent != nullptr && XtIsRealized(parent) &&
                                 FrameOutline(XtDisplay(parent), XtWindow(parent), parentFrame);
    if (!d.hasX && !d.hasY && haveParentFrame) {
        // Nothing kept yet: the first time, the dialog goes beside its parent
        // window rather than over it.
        d.x = parentFrame.x + parentFrame.width + 16 + parentFrame.border;
        d.y = parentFrame.PlaceY();
        d.hasX = d.hasY = true;
    }
    if (XtIsShell(widget)) KeepNaturalSizeAsMinimum(widget, d);
    ClampToScreen(widget, haveParentFrame && XtIsShell(parent) ? &parentFrame : nullptr, d);
    Arg args[4];
    Cardinal n = 0;
    if (d.hasX) XtSetArg(args[n], XtNx, static_cast<Position>(d.x)), ++n;
    if (d.hasY) XtSetArg(args[n], XtNy, static_cast<Position>(d.y)), ++n;
    if (d.hasWidth) XtSetArg(args[n], XtNwidth, static_cast<Dimension>(d.width)), ++n;
    if (d.hasHeight) XtSetArg(args[n], XtNheight, static_cast<Dimension>(d.height)), ++n;
    if (n > 0) XtSetValues(widget, args, n);
    if (d.hasX && d.hasY && XtIsShell(widget)) MoveByEwmh(widget, d.x, d.y);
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
    Outline frame;
    if (XtIsRealized(widget) && FrameOutline(XtDisplay(widget), XtWindow(widget), frame)) {
        d.x = frame.PlaceX();
        d.y = frame.PlaceY();
    }
    d.width = width;
    d.height = height;
    return kivhost::WriteDimension(appName, key, d) ? 0 : -1;
}
