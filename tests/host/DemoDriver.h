// Drives the demo program from another client of its X server, as a user
// would: real input only (XTest), windows found by their titles whether or
// not a window manager has framed them.
#ifndef KIV_TESTS_DEMODRIVER_H
#define KIV_TESTS_DEMODRIVER_H

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "XvfbServer.h"

namespace kivtest {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls `done` until it holds or `maxMs` pass (a guard, not a timing check).
inline bool Eventually(const std::function<bool()>& done, int maxMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

struct Outline {
    int x = 0, y = 0, width = 0, height = 0;  // outer edges
    int border = 0;                           // the frame window's X border
    bool operator==(const Outline& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

class DemoDriver {
  public:
    DemoDriver(Display* dpy, std::string display, std::string dir)
        : dpy_(dpy), display_(std::move(display)), dir_(std::move(dir)) {}
    ~DemoDriver() { Kill(); }

    // Starts the demo on the display, its output in dir/out and dir/err and
    // its geometry in dir/Xdefaults.
    bool Start(const std::vector<std::string>& extra = {}) {
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            setenv("DISPLAY", display_.c_str(), 1);
            freopen((dir_ + "/out").c_str(), "w", stdout);
            freopen((dir_ + "/err").c_str(), "w", stderr);
            std::vector<std::string> args{KIV_DEMO_PATH, "--defaults", dir_ + "/Xdefaults"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return true;
    }

    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    void Signal(int signal) { kill(pid_, signal); }

    bool Exited(int& status) {
        int raw = 0;
        if (pid_ <= 0 || waitpid(pid_, &raw, WNOHANG) != pid_) return false;
        pid_ = -1;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return true;
    }

    std::string Out() const { return Slurp(dir_ + "/out"); }
    std::string Err() const { return Slurp(dir_ + "/err"); }
    std::string Defaults() const { return Slurp(dir_ + "/Xdefaults"); }

    // The viewable client window titled `title`, searched through the frames
    // a window manager adds; None when there is none.
    Window Client(const char* title) { return Find(DefaultRootWindow(dpy_), title); }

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

    // Viewable override-redirect windows on the root: posted menus.
    int PostedMenus() {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        int posted = 0;
        XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n);
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy_, children[i], &a) && a.override_redirect &&
                a.map_state == IsViewable)
                ++posted;
        }
        XFree(children);
        return posted;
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

    Display* dpy_;
    std::string display_;
    std::string dir_;
    pid_t pid_ = -1;
};

// What every test that runs the demo on a display starts with: a private X
// server, a connection to it that ignores errors (windows come and go while
// the driver walks the tree), a scratch directory and the driver.
class DemoSession {
  public:
    ~DemoSession() {
        demo.reset();
        if (dpy != nullptr) XCloseDisplay(dpy);
        server.Stop();
        if (!dir.empty()) std::system(("rm -rf " + dir).c_str());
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
        char scratch[] = "/tmp/kivdemo-session-XXXXXX";
        if (mkdtemp(scratch) == nullptr) {
            error = "cannot create a scratch directory";
            return false;
        }
        dir = scratch;
        demo = std::make_unique<DemoDriver>(dpy, display, dir);
        return true;
    }

    kivhost::XvfbServer server;
    std::string display;
    Display* dpy = nullptr;
    std::string dir;
    std::unique_ptr<DemoDriver> demo;
};

}  // namespace kivtest

#endif  // KIV_TESTS_DEMODRIVER_H
