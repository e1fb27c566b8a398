// Drives the demo program from another client of its X server, as a user
// would: real input only (XTest), windows found by their titles whether or
// not a window manager has framed them, and every wait on what the server
// or the program reports (ServerWait).
#ifndef KIV_TESTS_DEMODRIVER_H
#define KIV_TESTS_DEMODRIVER_H

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "ChildProcess.h"
#include "ScratchDir.h"
#include "ServerWait.h"
#include "XvfbServer.h"

namespace kivtest {

struct Outline {
    int x = 0, y = 0, width = 0, height = 0;  // outer edges
    int border = 0;                           // the frame window's X border
    bool operator==(const Outline& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

class DemoDriver {
  public:
    DemoDriver(Display* dpy, std::string display, std::string dir, ServerWait& wait)
        : dpy_(dpy), display_(std::move(display)), dir_(std::move(dir)), wait_(wait) {}
    ~DemoDriver() { Kill(); }

#ifdef KIV_DEMO_PATH
    // Starts the demo on the display, its output in dir/out and dir/err and
    // its geometry in dir/Xdefaults.
    bool Start(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{KIV_DEMO_PATH, "--defaults", dir_ + "/Xdefaults"};
        args.insert(args.end(), extra.begin(), extra.end());
        return StartProgram(args);
    }
#endif

    // Starts a program (`args`, the program first) on the display, its
    // output in dir/out and dir/err.
    bool StartProgram(std::vector<std::string> args) {
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            // A test that dies takes its demo with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            setenv("DISPLAY", display_.c_str(), 1);
            freopen((dir_ + "/out").c_str(), "w", stdout);
            freopen((dir_ + "/err").c_str(), "w", stderr);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        wait_.WatchProcess(pid_);
        return true;
    }

    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    void Signal(int signal) {
        kill(pid_, signal);
    }

    // The demo's exit once the X server is gone (DemoSession::LoseServer):
    // waited for on its pid alone, since the test's connection went too.
    bool AwaitExitWithoutServer(int& status) {
        for (int tries = 0; tries < 3000 && pid_ > 0; ++tries) {  // 60 s
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                pid_ = -1;
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                return true;
            }
            usleep(20 * 1000);
        }
        return false;
    }

    bool Exited(int& status) {
        int raw = 0;
        if (pid_ <= 0 || waitpid(pid_, &raw, WNOHANG) != pid_) return false;
        pid_ = -1;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return true;
    }

    std::string Out() const {
        return Slurp(dir_ + "/out");
    }
    std::string Err() const {
        return Slurp(dir_ + "/err");
    }
    std::string Defaults() const {
        return Slurp(dir_ + "/Xdefaults");
    }

    testing::AssertionResult WaitFor(const std::string& what, const std::function<bool()>& done) {
        return wait_.For(what, done);
    }

    // The viewable client window titled `title`, once there is one.
    testing::AssertionResult AwaitClient(const char* title, Window& client) {
        return WaitFor(std::string("viewable window titled \"") + title + "\"",
                       [&] { return (client = Client(title)) != None; });
    }

    // The program takes input in `client` once it has drawn its text there
    // (it sets up its key grabs when it sees the window mapped, before it
    // paints) and the keyboard focus is in it (a window manager may give
    // the focus a little after the map).
    testing::AssertionResult AwaitReadyForInput(Window client) {
        testing::AssertionResult drawn =
            WaitFor("text drawn in the window", [&] { return HasText(client); });
        if (!drawn) return drawn;
        return WaitFor("keyboard focus in the window", [&] { return FocusIsIn(client); });
    }

    // Gives `client` the keyboard focus once it has drawn, as a user's click
    // would, and again should a window manager move the focus elsewhere
    // meanwhile, until the server reports the focus there.
    testing::AssertionResult AwaitFocusGiven(Window client) {
        testing::AssertionResult drawn =
            WaitFor("text drawn in the window", [&] { return HasText(client); });
        if (!drawn) return drawn;
        return WaitFor("keyboard focus in the window", [&] {
            if (FocusIsIn(client)) return true;
            XSetInputFocus(dpy_, client, RevertToParent, CurrentTime);
            XSync(dpy_, False);
            return FocusIsIn(client);
        });
    }

    // A window manager frames a probe window of the test's own: it has
    // taken the root's redirection and handles map requests. `alive` ends
    // the wait early when the window manager has gone. The probe stays, in
    // the screen's far corner, for SyncWithWindowManager.
    testing::AssertionResult AwaitWindowManaging(const std::function<bool()>& alive) {
        XSetWindowAttributes attributes{};
        probe_ =
            XCreateWindow(dpy_, DefaultRootWindow(dpy_), ProbeX(), ProbeY(), kProbeSize, kProbeSize,
                          0, CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
        // A position of its own, so that no window manager asks the user.
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        XSetWMNormalHints(dpy_, probe_, &hints);
        XStoreName(dpy_, probe_, "window manager probe");
        wait_.Follow(probe_);
        XMapWindow(dpy_, probe_);
        bool gone = false;
        testing::AssertionResult framed = WaitFor("window manager framing a window", [&] {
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

    // Returns once the window manager has handled everything sent to it
    // before this call: it handles requests in order, so once it has moved
    // the probe as asked now, it has also handled what a client asked of it
    // earlier (the dialog's move after its map, say).
    testing::AssertionResult SyncWithWindowManager() {
        const auto rootPosition = [&] {
            int x = 0, y = 0;
            Window child = None;
            XTranslateCoordinates(dpy_, probe_, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
            return std::make_pair(x, y);
        };
        const auto before = rootPosition();
        probeShifted_ = !probeShifted_;
        XMoveWindow(dpy_, probe_, ProbeX(), ProbeY());
        XSync(dpy_, False);
        return WaitFor("window manager moving its probe", [&] { return rootPosition() != before; });
    }

    // The demo's exit, with its status.    // The demo's exit, with its status.
    testing::AssertionResult AwaitExit(int& status) {
        return WaitFor("exit of the demo", [&] { return Exited(status); });
    }

    // `text` in the demo's standard output.
    testing::AssertionResult AwaitOut(const std::string& text) {
        return WaitFor("\"" + text + "\" in the demo's output",
                       [&] { return Out().find(text) != std::string::npos; });
    }

    // The viewable client window titled `title`, searched through the frames
    // a window manager adds; None when there is none. Every window looked at
    // is followed, so that its changes wake the waits.
    Window Client(const char* title) {
        return Find(DefaultRootWindow(dpy_), title);
    }

    // The window's ancestor among the root's children: what the user sees.
    Outline Frame(Window w) {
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
        o.width = static_cast<int>(width + 2 * border);
        o.height = static_cast<int>(height + 2 * border);
        o.border = static_cast<int>(border);
        return o;
    }

    // A window manager has taken the window in: WM_STATE says NormalState.
    bool Managed(Window client) {
        const Atom wmState = XInternAtom(dpy_, "WM_STATE", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool normal = false;
        if (XGetWindowProperty(dpy_, client, wmState, 0, 2, False, wmState, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr) {
            normal = format == 32 && count >= 1 &&
                     reinterpret_cast<unsigned long*>(data)[0] == NormalState;
            XFree(data);
        }
        return normal;
    }

    // The pixel at (x, y) of the window, read back from the screen.
    unsigned long PixelAt(Window w, int x, int y) {
        XImage* image = XGetImage(dpy_, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return ~0ul;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel;
    }

    // Viewable override-redirect windows on the screen: posted menus (and
    // tool tips). Motif's drag window is one too, but off the screen.
    std::vector<Window> PostedMenus() {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        std::vector<Window> posted;
        XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n);
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy_, children[i], &a) && a.override_redirect &&
                a.map_state == IsViewable && a.x + a.width > 0 && a.y + a.height > 0)
                posted.push_back(children[i]);
        }
        XFree(children);
        return posted;
    }

    // The client has drawn text in the window (text is black; the server
    // paints window backgrounds only).
    bool HasText(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy_, w, &a) || a.map_state != IsViewable) return false;
        XImage* image = XGetImage(dpy_, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        bool found = false;
        for (int y = 0; y < a.height && !found; ++y)
            for (int x = 0; x < a.width && !found; ++x) found = XGetPixel(image, x, y) == 0;
        XDestroyImage(image);
        return found;
    }

    void PointerAt(Window w, int dx, int dy) {
        int x, y;
        Window child;
        XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), dx, dy, &x, &y, &child);
        XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
        XSync(dpy_, False);
    }

    void Click() {
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
    }

    void Key(KeySym sym, KeySym modifier = NoSymbol) {
        if (modifier != NoSymbol)
            XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, modifier), True, CurrentTime);
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), True, CurrentTime);
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), False, CurrentTime);
        if (modifier != NoSymbol)
            XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, modifier), False, CurrentTime);
        XSync(dpy_, False);
    }

  private:
    Window Find(Window w, const char* title) {
        wait_.Follow(w);
        char* name = nullptr;
        XWindowAttributes a;
        if (XFetchName(dpy_, w, &name) && name != nullptr) {
            const bool match = std::string(name) == title;
            XFree(name);
            if (match && XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable) return w;
        }
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        Window found = None;
        if (!XQueryTree(dpy_, w, &root, &parent, &children, &n)) return None;
        for (unsigned i = 0; i < n && found == None; ++i) found = Find(children[i], title);
        if (children != nullptr) XFree(children);
        return found;
    }

    bool FocusIsIn(Window client) {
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

    static constexpr int kProbeSize = 16;
    // Far from the demo's windows, so that no placement or focus meets it.
    int ProbeX() const {
        return WidthOfScreen(DefaultScreenOfDisplay(dpy_)) - 120 + probeShifted_ * 40;
    }
    int ProbeY() const {
        return HeightOfScreen(DefaultScreenOfDisplay(dpy_)) - 120 + probeShifted_ * 40;
    }

    Display* dpy_;
    std::string display_;
    std::string dir_;
    ServerWait& wait_;
    pid_t pid_ = -1;
    Window probe_ = None;
    bool probeShifted_ = false;
};

// What every test that runs the demo on a display starts with: a private X
// server, a connection to it that ignores errors (windows come and go while
// the driver walks the tree), a scratch directory, the waits and the driver.
class DemoSession {
  public:
    ~DemoSession() {
        demo.reset();
        wait.reset();
        if (dpy != nullptr) XCloseDisplay(dpy);
        server.Stop();
    }

    // The server ends under the demo, as when a display's X server dies:
    // the test's own connection and waits go first.
    void LoseServer() {
        wait.reset();
        if (dpy != nullptr) XCloseDisplay(dpy);
        dpy = nullptr;
        server.Stop();
    }

    bool Start(const char* screen, std::string& error) {
        display = server.Start(error, screen);
        if (display.empty()) return false;
        dpy = XOpenDisplay(display.c_str());
        if (dpy == nullptr) {
            error = "cannot connect to " + display;
            return false;
        }
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (scratch.Path().empty()) {
            error = "cannot create a scratch directory";
            return false;
        }
        dir = scratch.Path();
        wait = std::make_unique<ServerWait>();
        if (!wait->Watch(dpy, dir, error)) return false;
        demo = std::make_unique<DemoDriver>(dpy, display, dir, *wait);
        return true;
    }

    kivxsession::XvfbServer server;
    std::string display;
    Display* dpy = nullptr;
    ScratchDir scratch{"kivdemo-session"};
    std::string dir;
    std::unique_ptr<ServerWait> wait;
    std::unique_ptr<DemoDriver> demo;
};

}  // namespace kivtest

#endif  // KIV_TESTS_DEMODRIVER_H
