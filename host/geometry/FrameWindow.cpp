// The frame a window manager puts around a top-level window, read from the
// window tree, and the EWMH move request.
#include "host/geometry/FrameWindow.h"

#include <X11/Xatom.h>
#include <X11/StringDefs.h>

namespace kivhost {

namespace {

// The frame is the window manager's window: the manager may destroy it at
// any moment (twm does as soon as the dialog is withdrawn), between one
// read and the next. An error on a window gone meanwhile fails the read
// instead of reaching Xlib's default handler, which ends the program.
// Every request made under the trap waits for its reply, so its errors
// have all come in when the trap ends; errors of other requests (earlier
// ones, other displays) go on to the handler the host had. One trap at a
// time: the demo reads frames on its one toolkit thread, never nested.
class VanishedWindowTrap {
  public:
    explicit VanishedWindowTrap(Display* dpy) : dpy_(dpy), firstSerial_(NextRequest(dpy)) {
        active_ = this;
        previous_ = XSetErrorHandler(OnError);
    }
    ~VanishedWindowTrap() {
        XSetErrorHandler(previous_);
        active_ = nullptr;
    }
    VanishedWindowTrap(const VanishedWindowTrap&) = delete;
    VanishedWindowTrap& operator=(const VanishedWindowTrap&) = delete;

  private:
    static int OnError(Display* dpy, XErrorEvent* error) {
        VanishedWindowTrap* trap = active_;
        const bool ours = trap != nullptr && dpy == trap->dpy_ &&
                          error->serial >= trap->firstSerial_ &&
                          (error->error_code == BadWindow || error->error_code == BadDrawable);
        if (ours) return 0;
        return trap != nullptr && trap->previous_ != nullptr ? trap->previous_(dpy, error) : 0;
    }

    static VanishedWindowTrap* active_;
    Display* dpy_;
    unsigned long firstSerial_;
    XErrorHandler previous_ = nullptr;
};

VanishedWindowTrap* VanishedWindowTrap::active_ = nullptr;

}  // namespace

bool FrameOutline(Display* dpy, Window window, Outline& out, Window* frame) {
    VanishedWindowTrap trap(dpy);
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    bool framed = false;
    for (;;) {
        if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return false;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == None) break;
        window = parent;
        framed = true;
    }
    // Asked for before the geometry is read, so that no change between the
    // two is missed; an error for a frame gone meanwhile comes before the
    // geometry's reply, inside the trap.
    if (frame != nullptr) {
        *frame = framed ? window : None;
        if (framed) XSelectInput(dpy, window, StructureNotifyMask);
    }
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(dpy, window, &root, &x, &y, &width, &height, &border, &depth)) return false;
    out.x = x;
    out.y = y;
    out.border = static_cast<int>(border);
    out.width = static_cast<int>(width + 2 * border);
    out.height = static_cast<int>(height + 2 * border);
    out.framed = framed;
    return true;
}

namespace {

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

// What the window manager of the followed root supports, read once and
// again only after the manager changed _NET_SUPPORTED (or a manager came):
// a show then asks nothing. One display, the program's.
struct Features {
    Display* display = nullptr;
    Window root = None;
    bool known = false;
    bool moveResize = false;
};
Features g_features;
XtEventDispatchProc g_previousPropertyDispatcher = nullptr;

Boolean OnPropertyEvent(XEvent* event) {
    const XPropertyEvent& e = event->xproperty;
    if (e.display == g_features.display && e.window == g_features.root &&
        e.atom == AtomsOf(e.display).supported)
        g_features.known = false;
    return g_previousPropertyDispatcher(event);
}

bool ReadSupports(Display* dpy, Window root, Atom feature) {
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

bool WindowManagerSupports(Display* dpy, Window root, Atom feature) {
    const bool followed =
        dpy == g_features.display && root == g_features.root && feature == AtomsOf(dpy).moveResize;
    if (followed && g_features.known) return g_features.moveResize;
    const bool found = ReadSupports(dpy, root, feature);
    if (followed) {
        g_features.known = true;
        g_features.moveResize = found;
    }
    return found;
}

}  // namespace

void FollowWindowManagerFeatures(Display* dpy, Window root) {
    if (g_features.display != nullptr) return;
    // The root's property events, beside whatever this program asked for
    // there already.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, root, &attributes)) return;
    XSelectInput(dpy, root, attributes.your_event_mask | PropertyChangeMask);
    g_previousPropertyDispatcher = XtSetEventDispatcher(dpy, PropertyNotify, OnPropertyEvent);
    g_features.display = dpy;
    g_features.root = root;
    WindowManagerSupports(dpy, root, AtomsOf(dpy).moveResize);
}

// It carries the size too, the size the shell has now: a manager that reads
// a request without the size flags as a change of size (fluxbox adds its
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

}  // namespace kivhost
