// The demo host with a display: driven from another client through real
// input only (menus by keyboard mnemonics, swatches by pointer clicks), as
// a user would.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "XvfbServer.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls `done` until it holds or `maxMs` pass (a guard, not a timing check).
bool Eventually(const std::function<bool()>& done, int maxMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class InteractiveHost : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        display_ = server_.Start(error, "1024x600x24");
        ASSERT_FALSE(display_.empty()) << error;
        dpy_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(dpy_, nullptr);
        char dir[] = "/tmp/kivinteractive-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        tmp_ = dir;
    }

    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (dpy_ != nullptr) XCloseDisplay(dpy_);
        server_.Stop();
        std::system(("rm -rf " + tmp_).c_str());
    }

    void StartDemo() {
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            setenv("DISPLAY", display_.c_str(), 1);
            freopen((tmp_ + "/out").c_str(), "w", stdout);
            freopen((tmp_ + "/err").c_str(), "w", stderr);
            execl(KIV_DEMO_PATH, KIV_DEMO_PATH, "--defaults", (tmp_ + "/Xdefaults").c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // The top-level window whose WM_NAME is `title`, or None.
    Window TopLevel(const char* title) {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        Window found = None;
        XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n);
        for (unsigned i = 0; i < n && found == None; ++i) {
            XTextProperty name;
            XWindowAttributes a;
            if (XGetWMName(dpy_, children[i], &name) != 0) {
                if (name.value != nullptr &&
                    std::string(reinterpret_cast<char*>(name.value)) == title &&
                    XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable)
                    found = children[i];
                XFree(name.value);
            }
        }
        XFree(children);
        return found;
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

    // Posts a menu of the menu bar by its mnemonic and activates its first item.
    void ChooseFirstItem(KeySym mnemonic) {
        const int before = PostedMenus();
        Key(mnemonic, XK_Alt_L);
        ASSERT_TRUE(Eventually([&] { return PostedMenus() > before; })) << "menu not posted";
        Key(XK_Return);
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

    bool Exited(int& status) {
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
        pid_ = -1;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return true;
    }

    std::string Out() { return Slurp(tmp_ + "/out"); }

    kivhost::XvfbServer server_;
    std::string display_;
    Display* dpy_ = nullptr;
    std::string tmp_;
    pid_t pid_ = -1;
};

TEST_F(InteractiveHost, MenusPickAndQuitThroughRealInput) {
    StartDemo();
    Window main = None;
    ASSERT_TRUE(Eventually([&] { return (main = TopLevel("kivcolor-demo")) != None; }));
    // No window manager: keyboard input goes to the window under the pointer.
    PointerAt(main, 200, 120);

    // Tools > Pick Color...
    ChooseFirstItem(XK_t);
    Window dialog = None;
    ASSERT_TRUE(Eventually([&] { return (dialog = TopLevel("Color Selection")) != None; }))
        << Slurp(tmp_ + "/err");

    // The top-left swatch sits in the dialog's top-left corner.
    PointerAt(dialog, 14, 14);
    Click();
    ASSERT_TRUE(Eventually([&] {
        return Out().find("picked 255 255 255 #FFFFFF") != std::string::npos;
    })) << Out();

    // File > Quit: the program ends and the unload saves the geometry.
    PointerAt(main, 200, 120);
    ChooseFirstItem(XK_f);
    int status = -1;
    ASSERT_TRUE(Eventually([&] { return Exited(status); })) << Out();
    EXPECT_EQ(status, 0);
    EXPECT_NE(Slurp(tmp_ + "/Xdefaults").find("vorbenix.ColorDialog.x:"), std::string::npos);
}

// SIGTERM, SIGINT and SIGHUP end the program the way File > Quit does.
TEST_F(InteractiveHost, QuitSignalsSaveTheGeometryAndExitCleanly) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::remove((tmp_ + "/Xdefaults").c_str());
        StartDemo();
        Window main = None;
        ASSERT_TRUE(Eventually([&] { return (main = TopLevel("kivcolor-demo")) != None; }));
        PointerAt(main, 200, 120);
        Key(XK_p, XK_Control_L);  // Tools > Pick Color... by its accelerator
        ASSERT_TRUE(Eventually([&] { return TopLevel("Color Selection") != None; }))
            << Slurp(tmp_ + "/err");
        kill(pid_, signal);
        int status = -1;
        ASSERT_TRUE(Eventually([&] { return Exited(status); })) << signal;
        EXPECT_EQ(status, 0) << signal;
        EXPECT_NE(Slurp(tmp_ + "/Xdefaults").find("vorbenix.ColorDialog.x:"), std::string::npos)
            << signal;
    }
}

}  // namespace
