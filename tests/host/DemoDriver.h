// Drives the demo program from another client of its X server, as a user
// would: real input only (XTest), windows found by their titles whether or
// not a window manager has framed them, and every wait on what the server
// or the program reports (ServerWait).
#ifndef KIV_TESTS_DEMODRIVER_H
#define KIV_TESTS_DEMODRIVER_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xlib.h>

#include "xsession/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/host/ServerWait.h"
#include "xsession/XvfbServer.h"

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
    // `demo` is the demo program's path, for Start.
    DemoDriver(Display* dpy, std::string display, std::string dir, ServerWait& wait,
               std::string demo)
        : dpy_(dpy),
          display_(std::move(display)),
          dir_(std::move(dir)),
          wait_(wait),
          demo_(std::move(demo)) {}
    ~DemoDriver() { Kill(); }

    // Starts the demo on the display, its output in dir/out and dir/err and
    // its geometry in dir/Xdefaults.
    bool Start(const std::vector<std::string>& extra = {});

    // Starts a program (`args`, the program first) on the display, its
    // output in dir/out and dir/err.
    bool StartProgram(std::vector<std::string> args);

    void Kill();

    // False, and nothing sent, when the program is not running.
    bool Signal(int signal) { return process_.Signal(signal); }

    // The demo's exit once the X server is gone (DemoSession::LoseServer):
    // waited for on its pid alone, since the test's connection went too.
    bool AwaitExitWithoutServer(int& status);

    // Whether the program has ended; `status` as a shell gives it.
    bool Exited(int& status) { return process_.Exited(status); }

    std::string Out() const { return Slurp(dir_ + "/out"); }
    std::string Err() const { return Slurp(dir_ + "/err"); }
    std::string Defaults() const { return Slurp(dir_ + "/Xdefaults"); }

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
    testing::AssertionResult AwaitReadyForInput(Window client);

    // Gives `client` the keyboard focus once it has drawn, as a user's click
    // would, and again should a window manager move the focus elsewhere
    // meanwhile, until the server reports the focus there.
    testing::AssertionResult AwaitFocusGiven(Window client);

    // A window manager frames a probe window of the test's own: it has
    // taken the root's redirection and handles map requests. `alive` ends
    // the wait early when the window manager has gone. The probe stays, in
    // the screen's far corner, for SyncWithWindowManager.
    testing::AssertionResult AwaitWindowManaging(const std::function<bool()>& alive);

    // Returns once the window manager has handled everything sent to it
    // before this call: it handles requests in order, so once it has moved
    // the probe as asked now, it has also handled what a client asked of it
    // earlier (the dialog's move after its map, say).
    testing::AssertionResult SyncWithWindowManager();

    // The demo's exit, with its status.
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
    Window Client(const char* title) { return Find(DefaultRootWindow(dpy_), title); }

    // The window's ancestor among the root's children: what the user sees.
    Outline Frame(Window w);

    // The window's WM_STATE (NormalState, IconicState, WithdrawnState), or
    // -1 while it has none.
    long WmState(Window client);
    // A window manager has taken the window in: WM_STATE says NormalState.
    bool Managed(Window client);
    // Asks the window manager to iconify the window, as its menu would, and
    // to bring it back, as a task list would.
    void Iconify(Window client);
    void Deiconify(Window client);
    // Asks the program to close the window, as the window manager's close
    // button does (WM_DELETE_WINDOW).
    void Close(Window client);

    // The pixel at (x, y) of the window, read back from the screen.
    unsigned long PixelAt(Window w, int x, int y);

    // Viewable override-redirect windows on the screen: posted menus (and
    // tool tips). Motif's drag window is one too, but off the screen.
    std::vector<Window> PostedMenus();

    // The client has drawn text in the window (text is black; the server
    // paints window backgrounds only).
    bool HasText(Window w);

    void PointerAt(Window w, int dx, int dy);

    void Click();

    void Key(KeySym sym, KeySym modifier = NoSymbol);

    // The key pressed into `client` once it has drawn its text, the keyboard
    // focus given back to it first where another window took it (the look,
    // the focus and the press under one server grab, so that no client moves
    // the focus between them), and held, as a user's finger holds it, until
    // `done` shows that the program acted on it: the release never comes
    // before the program has seen the press (Motif's menu accelerators may
    // lose a key whose release arrives while they are acting on its press).
    testing::AssertionResult KeyHeldUntil(Window client, KeySym sym, KeySym modifier,
                                          const std::string& what,
                                          const std::function<bool()>& done);

    // Who holds the keyboard and where its focus is, for a failure's message.
    std::string KeyboardState();

  private:
    Window Find(Window w, const char* title);

    bool FocusIsIn(Window client);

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
    std::string demo_;
    kivxsession::ChildProcess process_;
    Window probe_ = None;
    bool probeShifted_ = false;
};

// What every test that runs the demo on a display starts with: a private X
// server, a connection to it that ignores errors (windows come and go while
// the driver walks the tree), a scratch directory, the waits and the driver.
class DemoSession {
  public:
    // `demo`: the demo program, which the driver's Start runs.
    explicit DemoSession(std::string program = "") : demoPath_(std::move(program)) {}
    ~DemoSession() {
        demo.reset();
        wait.reset();
        if (dpy != nullptr) XCloseDisplay(dpy);
        server.Stop();
    }

    // The server ends under the demo, as when a display's X server dies:
    // the test's own connection and waits go first.
    void LoseServer();

    bool Start(const char* screen, std::string& error);

    kivxsession::XvfbServer server;
    std::string display;
    Display* dpy = nullptr;
    ScratchDir scratch{"kivdemo-session"};
    std::string dir;
    std::unique_ptr<ServerWait> wait;
    std::unique_ptr<DemoDriver> demo;

  private:
    std::string demoPath_;
};

}  // namespace kivtest

#endif  // KIV_TESTS_DEMODRIVER_H
