// Driving the demo host from a test (DemoDriver.h).
#include "tests/host/DemoDriver.h"

#include <cstdio>

#include <csignal>
#include <utility>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "xsession/WindowContent.h"

namespace kivtest {

// Runs the demo as a child process and acts on it as a user and a window manager would, over the
// test's own X connection. Input goes in through XTest, and results are awaited by handing
// conditions to WaitFor, which the driver does before input that needs a drawn or focused window.
// DemoSession brings up the server, the connection, the wait object and then the driver, each
// needing the one before. AwaitWindowManaging creates the probe window that SyncWithWindowManager
// later moves, so it has to be called first.
bool DemoDriver::Start(const std::vector<std::string>& extra) {
    std::vector<std::string> args{demo_, "--defaults", dir_ + "/Xdefaults"};
    args.insert(args.end(), extra.begin(), extra.end());
    return StartProgram(args);
}

// The child's output goes to the files out and err in dir_. The wait object is told of the process
// only after the start, when there is a pid to give.
bool DemoDriver::StartProgram(std::vector<std::string> args) {
    kivxsession::ChildOptions options;
    options.out = dir_ + "/out";
    options.err = dir_ + "/err";
    options.env = {{"DISPLAY", display_}};
    std::string error;
    if (!process_.Start(args, options, error)) return false;
    wait_.WatchProcess(process_.Pid());
    return true;
}

void DemoDriver::Kill() {
    int status = 0;
    // Waits only if the signal could be sent.
    if (process_.Signal(SIGKILL)) process_.Wait(60000, status);
}

// Uses neither dpy_ nor wait_, since DemoSession::LoseServer closes the one and destroys the
// other.
bool DemoDriver::AwaitExitWithoutServer(int& status) {
    return process_.Wait(60000, status);
}

// Leaves the focus to arrive by itself, unlike AwaitFocusGiven. The first wait that fails is
// returned, so its message tells whether drawing or focus was missing.
testing::AssertionResult DemoDriver::AwaitReadyForInput(Window client) {
    testing::AssertionResult drawn =
        WaitFor("text drawn in the window", [&] { return HasText(client); });
    if (!drawn) return drawn;
    return WaitFor("keyboard focus in the window", [&] { return FocusIsIn(client); });
}

testing::AssertionResult DemoDriver::AwaitFocusGiven(Window client) {
    testing::AssertionResult drawn =
        WaitFor("text drawn in the window", [&] { return HasText(client); });
    if (!drawn) return drawn;
    return WaitFor("keyboard focus in the window", [&] {
        if (FocusIsIn(client)) return true;
        // Asked for again on each check, because the server refuses the focus to a window that is
        // not yet viewable. XSync makes sure the request has been handled before the focus is read
        // back.
        XSetInputFocus(dpy_, client, RevertToParent, CurrentTime);
        XSync(dpy_, False);
        return FocusIsIn(client);
    });
}

// Maps a probe window and waits until it is viewable inside a parent other than the root. A window
// manager that does not reparent windows never meets this condition.
testing::AssertionResult DemoDriver::AwaitWindowManaging(const std::function<bool()>& alive) {
    XSetWindowAttributes attributes{};
    probe_ =
        XCreateWindow(dpy_, DefaultRootWindow(dpy_), ProbeX(), ProbeY(), kProbeSize, kProbeSize, 0,
                      CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
    // A position of its own, so that no window manager asks the user, and
    // a fixed size, so that a tiling manager (i3) floats it and lets it move.
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PMinSize | PMaxSize;
    hints.min_width = hints.max_width = kProbeSize;
    hints.min_height = hints.max_height = kProbeSize;
    XSetWMNormalHints(dpy_, probe_, &hints);
    XStoreName(dpy_, probe_, "window manager probe");
    wait_.Follow(probe_);
    XMapWindow(dpy_, probe_);
    bool gone = false;
    testing::AssertionResult framed = WaitFor("window manager framing a window", [&] {
        // Returning true ends the wait early when the window manager has died; gone then tells
        // this apart from a real success.
        if (!alive()) return gone = true;
        Window root = None, parent = None, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy_, probe_, &root, &parent, &children, &n)) return false;
        if (children != nullptr) XFree(children);
        XWindowAttributes a;
        return parent != root && XGetWindowAttributes(dpy_, probe_, &a) &&
               a.map_state == IsViewable;
    });
    if (gone) return testing::AssertionFailure() << "the window manager exited at start";
    return framed;
}

// The move request of a managed window is redirected to the window manager, so a probe that has
// moved shows it has worked through its events up to this request.
testing::AssertionResult DemoDriver::SyncWithWindowManager() {
    const auto rootPosition = [&] {
        int x = 0, y = 0;
        Window child = None;
        // Root coordinates are needed: inside a frame, the probe's own x and y are relative to
        // that frame and may not change when the frame moves.
        XTranslateCoordinates(dpy_, probe_, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
        return std::make_pair(x, y);
    };
    const auto before = rootPosition();
    // Flipped before ProbeX and ProbeY are read again; the wait can end only if the new position
    // differs from the one in before.
    probeShifted_ = !probeShifted_;
    XMoveWindow(dpy_, probe_, ProbeX(), ProbeY());
    XSync(dpy_, False);
    return WaitFor("window manager moving its probe", [&] { return rootPosition() != before; });
}

// Climbs from the window to its ancestor directly under the root, which is the window itself if
// nothing has framed it. The position is therefore in root coordinates.
Outline DemoDriver::Frame(Window w) {
    Window root = None, parent = None, *children = nullptr;
    unsigned n = 0;
    while (XQueryTree(dpy_, w, &root, &parent, &children, &n)) {
        if (children != nullptr) XFree(children);
        if (parent == root || parent == None) break;
        w = parent;
    }
    Outline o;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(dpy_, w, &root, &o.x, &o.y, &width, &height, &border, &depth);
    // X reports the size without the border, so a width of 300 with a border of 2 gives 304.
    o.width = static_cast<int>(width + 2 * border);
    o.height = static_cast<int>(height + 2 * border);
    o.border = static_cast<int>(border);
    return o;
}

// Returns -1 when the property is absent or malformed, which keeps that apart from WithdrawnState,
// whose value is 0.
long DemoDriver::WmState(Window client) {
    const Atom wmState = XInternAtom(dpy_, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(dpy_, client, wmState, 0, 2, False, wmState, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands out format 32 data as an array of long, even where long has 64 bits.
        if (format == 32 && count >= 1) state = reinterpret_cast<long*>(data)[0];
        XFree(data);
    }
    return state;
}

// An iconified window does not count: its state is IconicState.
bool DemoDriver::Managed(Window client) {
    return WmState(client) == NormalState;
}

void DemoDriver::Iconify(Window client) {
    // This only sends a request to the window manager, so the caller has to wait for the state to
    // change.
    XIconifyWindow(dpy_, client, DefaultScreen(dpy_));
    XFlush(dpy_);
}

void DemoDriver::Deiconify(Window client) {
    XMapRaised(dpy_, client);
    XFlush(dpy_);
}

// Asks the client to close, as a window manager does for its close button; the client decides what
// follows.
void DemoDriver::Close(Window client) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = client;
    event.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(dpy_, client, False, NoEventMask, &event);
    XFlush(dpy_);
}

unsigned long DemoDriver::PixelAt(Window w, int x, int y) {
    return kivxsession::PixelOf(dpy_, w, x, y);
}

// Takes the viewable override-redirect children of the root as menus, in stacking order from
// bottom to top.
std::vector<Window> DemoDriver::PostedMenus() {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    std::vector<Window> posted;
    XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n);
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        // The sums leave out windows parked beyond the left or top edge: x -200 with width 150
        // ends at -50.
        if (XGetWindowAttributes(dpy_, children[i], &a) && a.override_redirect &&
            a.map_state == IsViewable && a.x + a.width > 0 && a.y + a.height > 0)
            posted.push_back(children[i]);
    }
    XFree(children);
    return posted;
}

bool DemoDriver::HasText(Window w) {
    return kivxsession::HasBlackPixel(dpy_, w);
}

void DemoDriver::PointerAt(Window w, int dx, int dy) {
    int x, y;
    Window child;
    // XTest takes root coordinates, while dx and dy count from the window's own corner.
    XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), dx, dy, &x, &y, &child);
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
    XSync(dpy_, False);
}

// Clicks wherever the pointer is, so PointerAt comes first.
void DemoDriver::Click() {
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XSync(dpy_, False);
}

// Holds the key down until done is true or the wait fails, for effects that need more than the
// quick press and release of Key.
testing::AssertionResult DemoDriver::KeyHeldUntil(Window client, KeySym sym, KeySym modifier,
                                                  const std::string& what,
                                                  const std::function<bool()>& done) {
    testing::AssertionResult drawn =
        WaitFor("text drawn in the window", [&] { return HasText(client); });
    if (!drawn) return drawn;
    // While the server is grabbed no other client can move the focus between the check and the key
    // press. The grab must end before WaitFor, as the demo's own requests are held up until then.
    XGrabServer(dpy_);
    if (!FocusIsIn(client)) XSetInputFocus(dpy_, client, RevertToParent, CurrentTime);
    const bool given = FocusIsIn(client);
    if (given) {
        if (modifier != NoSymbol)
            XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, modifier), True, CurrentTime);
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), True, CurrentTime);
    }
    XUngrabServer(dpy_);
    XSync(dpy_, False);
    if (!given) return testing::AssertionFailure() << "the keyboard focus could not be given";
    testing::AssertionResult acted = WaitFor(what, done);
    // Released even when the wait failed, or the key would stay down for whatever runs next.
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), False, CurrentTime);
    if (modifier != NoSymbol)
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, modifier), False, CurrentTime);
    XSync(dpy_, False);
    return acted;
}

std::string DemoDriver::KeyboardState() {
    // Trying the grab is how its state is learnt. A successful one is given up at once, though the
    // client may still see focus events from it.
    const int grab = XGrabKeyboard(dpy_, DefaultRootWindow(dpy_), False, GrabModeAsync,
                                   GrabModeAsync, CurrentTime);
    if (grab == GrabSuccess) XUngrabKeyboard(dpy_, CurrentTime);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    XSync(dpy_, False);
    char text[128];
    // The focus can also be a special value: 0x0 is None and 0x1 is PointerRoot.
    std::snprintf(text, sizeof text, "keyboard %s, focus 0x%lx",
                  grab == GrabSuccess      ? "free"
                  : grab == AlreadyGrabbed ? "grabbed by a client"
                  : grab == GrabFrozen     ? "frozen by a grab"
                                           : "not grabbable",
                  focus);
    return text;
}

// Does not check the focus first. The keysym only selects a key, so a capital letter needs Shift
// passed as the modifier.
void DemoDriver::Key(KeySym sym, KeySym modifier) {
    if (modifier != NoSymbol)
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, modifier), True, CurrentTime);
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), True, CurrentTime);
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), False, CurrentTime);
    if (modifier != NoSymbol)
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, modifier), False, CurrentTime);
    XSync(dpy_, False);
}

Window DemoDriver::Find(Window w, const char* title) {
    return kivxsession::FindViewableTitled(dpy_, w, title,
                                           [&](Window seen) { wait_.Follow(seen); });
}

// Climbs from the focus window towards the root, so focus on a descendant of client counts too. A
// window that vanishes on the way gives false, and waiting callers simply ask again.
bool DemoDriver::FocusIsIn(Window client) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    if (focus == PointerRoot) return true;  // keys go where the pointer is
    Window root = None, parent = None, *children = nullptr;
    unsigned n = 0;
    while (focus != None && focus != client) {
        if (!XQueryTree(dpy_, focus, &root, &parent, &children, &n)) return false;
        if (children != nullptr) XFree(children);
        if (focus == root) return false;
        focus = parent;
    }
    return focus == client;
}

// The wait object goes first because it watches the connection. The connection is closed before
// the server stops, since Xlib by default ends the process when a connection breaks. Afterwards
// only Kill and AwaitExitWithoutServer of the driver can still be used.
void DemoSession::LoseServer() {
    wait.reset();
    if (dpy != nullptr) XCloseDisplay(dpy);
    dpy = nullptr;
    server.Stop();
}

bool DemoSession::Start(const char* screen, std::string& error) {
    display = server.Start(error, screen);
    if (display.empty()) return false;
    dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) {
        error = "cannot connect to " + display;
        return false;
    }
    // Xlib's default handler exits on any protocol error. Here windows may vanish between being
    // found and being queried, so errors are ignored and the calls report failure instead. The
    // handler applies to the whole process.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (scratch.Path().empty()) {
        error = "cannot create a scratch directory";
        return false;
    }
    dir = scratch.Path();
    wait = std::make_unique<ServerWait>();
    if (!wait->Watch(dpy, dir, error)) return false;
    demo = std::make_unique<DemoDriver>(dpy, display, dir, *wait, demoPath_);
    return true;
}

}  // namespace kivtest
