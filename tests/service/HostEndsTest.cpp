// The library follows what the host ends before it: the parent it was given
// (destroyed, or its display closed), one display of several, a display
// opened again at the same address, a colormap of the host's own freed with
// its parent, and any number of screen setups. Each case runs in a process
// of its own with Xlib's default error handler, so that any X error ends
// the process as it ends a host; the valgrind and sanitizer lanes run them
// too. The server's count of the host's resources stays flat over cycles.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <X11/Xutil.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <X11/extensions/XRes.h>

#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/PluginSymbols.h>

#include "tests/support/ClientResources.h"
#include "tests/service/HostOrder.h"
#include "tests/support/Palette.h"
#include "xsession/XvfbServer.h"

using kivtest::ClientResources;
using kivtest::ClosingHost;
using kivtest::FreeCells;
using kivtest::NewParent;

namespace {

constexpr int kInvalidParent = -123;

// A host's shell with a visual and a colormap of its own.
struct OwnColormapShell {
    Widget shell = nullptr;
    Colormap colormap = None;
};

OwnColormapShell NewOwnColormapParent(Display* dpy, kivxsession::XtInput& input, int depth,
                                      int visualClass) {
    OwnColormapShell own;
    XVisualInfo info;
    if (!XMatchVisualInfo(dpy, DefaultScreen(dpy), depth, visualClass, &info)) return own;
    own.colormap = XCreateColormap(dpy, DefaultRootWindow(dpy), info.visual, AllocNone);
    own.shell = XtVaAppCreateShell("ownColormap", "OwnColormap", topLevelShellWidgetClass, dpy,
                                   XtNvisual, info.visual, XtNdepth, depth, XtNcolormap,
                                   own.colormap, XtNwidth, 120, XtNheight, 60, nullptr);
    XtRealizeWidget(own.shell);
    input.PumpUntil([&] { return input.IsOnScreen(own.shell); });
    return own;
}

// A display of its own: a private server and an Xt application on it.
class OtherServer {
  public:
    explicit OtherServer(const char* screen) {
        std::string error;
        const std::string name = server_.Start(error, screen);
        if (name.empty()) {
            ADD_FAILURE() << error;
            return;
        }
        host_ = std::make_unique<ClosingHost>(name.c_str());
    }
    ClosingHost& Host() { return *host_; }
    bool Up() const { return host_ != nullptr && host_->dpy != nullptr; }
    pid_t Pid() const { return server_.Pid(); }

  private:
    kivxsession::XvfbServer server_;
    std::unique_ptr<ClosingHost> host_;  // closed before its server stops
};

class HostEnds : public kivtest::HostOrder {
  protected:
    void SetUp() override {
        HostOrder::SetUp();
        // As a host: any X error ends the process.
        XSetErrorHandler(nullptr);
    }

    NSimpleColorDlg::IColorDlg* Dialog() {
        return plugin.Symbol<NSimpleColorDlg::IColorDlg*()>(NKivSymbols::kColorDlgInstance)();
    }
    int LastError() { return plugin.Symbol<int()>(NKivSymbols::kGetLastError)(); }
    std::string LastErrorMsg() {
        return plugin.Symbol<const char*()>(NKivSymbols::kGetLastErrorMsg)();
    }
    int ParentWidgetCalls() const {
        int calls = 0;
        for (const std::string& entry : host.log) calls += entry == "GetParentWidget";
        return calls;
    }

    // The dialog object's two queries, with no live parent: the invalid
    // parent code and text, nothing built, the colors left as they were.
    void ExpectQueriesRefusedWithoutParent() {
        NSimpleColorDlg::uCOLOR color{1, 2, 3, 4};
        EXPECT_EQ(Dialog()->GetColorPixmap(color), kInvalidParent);
        EXPECT_EQ(color.red, 1);
        EXPECT_EQ(color.pixmap, 4u);
        Dialog()->GetNextColor(color);
        EXPECT_EQ(color.green, 2);
        EXPECT_EQ(color.pixmap, 4u);
        EXPECT_EQ(LastError(), kInvalidParent);
        EXPECT_EQ(LastErrorMsg(), "The specified parent Widget is invalid.");
        EXPECT_TRUE(WidgetsForgotten()) << "nothing is built without a live parent";
    }

    bool LaunchAgain(kivxsession::XtInput& input) {
        if (host.Service()->LaunchColorPicker(&picks) != 0) return false;
        return input.PumpUntil(
            [&] { return input.IsOnScreen(plugin.WidgetVar(NKivSymbols::kShell)); });
    }
};

TEST_F(HostEnds, ADestroyedParentIsForgottenUntilTheHostGivesANewOne) {
    Widget parent = NewParent(app.Dpy(), app);
    ASSERT_TRUE(Launch(parent));
    XtDestroyWidget(parent);
    app.Settle(50);
    ExpectQueriesRefusedWithoutParent();

    Widget next = NewParent(app.Dpy(), app);
    Dialog()->Parent(next);
    NSimpleColorDlg::uCOLOR color{0, 0, 0, 0};
    ASSERT_EQ(Dialog()->GetColorPixmap(color), 0);
    EXPECT_EQ(XtParent(plugin.WidgetVar(NKivSymbols::kShell)), next);
    EXPECT_NE(color.pixmap, 0u);
    ASSERT_TRUE(plugin.Unload());
}

TEST_F(HostEnds, AParentOnAClosedDisplayIsForgotten) {
    ClosingHost closing;
    ASSERT_NE(closing.dpy, nullptr);
    ASSERT_TRUE(Launch(NewParent(closing.dpy, closing.input), closing.input));
    closing.Close();
    ExpectQueriesRefusedWithoutParent();

    // The service asks its menu again, which now names a parent on a
    // display that is open.
    host.menu.parent = NewParent(app.Dpy(), app);
    ASSERT_TRUE(LaunchAgain(app));
    ASSERT_TRUE(Pick(0));
    ASSERT_TRUE(plugin.Unload());
}

TEST_F(HostEnds, ALaunchAfterTheParentWasDestroyedAsksTheMenuAgain) {
    Widget first = NewParent(app.Dpy(), app);
    ASSERT_TRUE(Launch(first));
    ASSERT_EQ(ParentWidgetCalls(), 1);
    XtDestroyWidget(first);
    app.Settle(50);

    // No new InitKivPlugin: the service asks its menu for the parent.
    Widget second = NewParent(app.Dpy(), app);
    host.menu.parent = second;
    ASSERT_TRUE(LaunchAgain(app));
    EXPECT_EQ(ParentWidgetCalls(), 2);
    EXPECT_EQ(XtParent(plugin.WidgetVar(NKivSymbols::kShell)), second);
    ASSERT_TRUE(Pick(9));
    EXPECT_EQ(picks.picks.back().red, 220);
    ASSERT_TRUE(LaunchAgain(app));
    EXPECT_EQ(ParentWidgetCalls(), 2) << "asked again only once its parent ended";

    // A menu that has no parent now: refused, nothing built.
    host.menu.parent = nullptr;
    XtDestroyWidget(second);
    app.Settle(50);
    EXPECT_EQ(host.Service()->LaunchColorPicker(&picks), kInvalidParent);
    EXPECT_TRUE(WidgetsForgotten());
    ASSERT_TRUE(plugin.Unload());
}

// Display A's dialog ends, the dialog moves to display B (another server, of
// another depth), then A is closed: only A's swatches go, B's dialog works
// on, and the unload frees B's and touches nothing of A's.
TEST_F(HostEnds, ClosingOneOfTwoDisplaysEndsOnlyWhatIsKeptThere) {
    OtherServer b("640x480x16");
    ASSERT_TRUE(b.Up());
    ClosingHost a;
    ASSERT_NE(a.dpy, nullptr);
    Widget parentA = NewParent(a.dpy, a.input);
    ASSERT_TRUE(Launch(parentA, a.input));
    XtDestroyWidget(parentA);
    a.input.Settle(50);

    ASSERT_TRUE(Launch(NewParent(b.Host().dpy, b.Host().input), b.Host().input));
    const std::vector<Pixmap> onB = SwatchPixmaps();
    a.Close();
    EXPECT_EQ(kivtest::LivePixmaps(b.Host().dpy, onB), 32);
    ASSERT_TRUE(Pick(31, b.Host().input));
    EXPECT_EQ(picks.picks.back().blue, 79);

    ASSERT_TRUE(plugin.Unload());
    EXPECT_EQ(kivtest::LivePixmaps(b.Host().dpy, onB), 0);
}

// A dialog ended and built again on the same display, whose swatches the
// library kept in between, then that display closed: each pixmap is freed
// once, after the buttons that showed it are gone.
TEST_F(HostEnds, ADialogBuiltAgainOnADisplayThatThenCloses) {
    ClosingHost closing;
    ASSERT_NE(closing.dpy, nullptr);
    Widget first = NewParent(closing.dpy, closing.input);
    ASSERT_TRUE(Launch(first, closing.input));
    XtDestroyWidget(first);
    closing.input.Settle(20);
    ASSERT_TRUE(Launch(NewParent(closing.dpy, closing.input), closing.input));
    ASSERT_TRUE(Pick(6, closing.input));
    closing.Close();  // Xlib's default handler ends the process on any error
    EXPECT_TRUE(WidgetsForgotten());
    ASSERT_TRUE(plugin.Unload());
}

// Closing a display and opening one again, as a host that reconnects does,
// while the dialog has moved on to another display; glibc hands the freed
// Display's memory out again, so the new display mostly has the old one's
// address. Nothing of the old one may be taken for the new one's: every
// swatch shows its color.
TEST_F(HostEnds, ADisplayOpenedAgainStartsFresh) {
    OtherServer other("640x480x24");
    ASSERT_TRUE(other.Up());
    Display* before = nullptr;
    for (int round = 0; round < 3; ++round) {
        auto reopened = std::make_unique<ClosingHost>();
        ClosingHost& h = *reopened;
        ASSERT_NE(h.dpy, nullptr);
        if (round > 0)
            RecordProperty("same_address_round_" + std::to_string(round),
                           h.dpy == before ? "yes" : "no");
        before = h.dpy;
        ASSERT_TRUE(Launch(NewParent(h.dpy, h.input), h.input)) << round;
        const std::vector<Widget> swatches =
            kivtest::Children(plugin.WidgetVar(NKivSymbols::kPaletteForm));
        ASSERT_EQ(swatches.size(), 32u);
        for (int i = 0; i < 32; i += 7) {
            const auto& c = kivtest::kPalette[i];
            const unsigned long expected = kivtest::Rgb(c.red, c.green, c.blue);
            // Drawn once the expose is handled.
            EXPECT_TRUE(h.input.PumpUntil([&] {
                return kivtest::PixelAtCenter(h.dpy, swatches[i]) == expected;
            })) << "round "
                << round << ", swatch " << i;
        }
        ASSERT_TRUE(Pick(4, h.input)) << round;
        // The dialog moves to the other display; then this one is closed.
        XtDestroyWidget(XtParent(plugin.WidgetVar(NKivSymbols::kShell)));
        h.input.Settle(20);
        Widget onOther = NewParent(other.Host().dpy, other.Host().input);
        ASSERT_TRUE(Launch(onOther, other.Host().input));
        reopened.reset();
        // The dialog ends on the other display too, so that the next round
        // builds it on the reopened one.
        XtDestroyWidget(onOther);
        other.Host().input.Settle(20);
    }
    ASSERT_TRUE(plugin.Unload());
}

}  // namespace

// The swatch pixmaps asked for while set are made 32767 by 32767: more than
// a capped server has left.
static bool g_hugeSwatches = false;

extern "C" Pixmap XCreatePixmap(Display* display, Drawable drawable, unsigned width,
                                unsigned height, unsigned depth) {
    using Real = Pixmap (*)(Display*, Drawable, unsigned, unsigned, unsigned);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XCreatePixmap"));
    if (g_hugeSwatches && width == 20 && height == 20) width = height = 32767;
    return real(display, drawable, width, height, depth);
}

namespace {

// A server out of memory answers BadAlloc to the swatch pixmaps: the
// server's address space is capped, and the swatch pixmaps asked for are
// made too big for what is left (XCreatePixmap below), so that the server
// refuses them and nothing else. No X error reaches the host (Xlib's
// default handler), the dialog is on screen and picks, and the refused
// swatches hand out XmUNSPECIFIED_PIXMAP, never an id the server lacks.
TEST_F(HostEnds, SwatchPixmapsTheServerRefusesAreNeverHandedOut) {
    OtherServer server("640x480x24");
    ASSERT_TRUE(server.Up());
    ClosingHost& h = server.Host();
    Widget parent = NewParent(h.dpy, h.input);
    host.menu.parent = parent;
    ASSERT_EQ(plugin.Init(&host), 0);

    char status[64];
    std::snprintf(status, sizeof status, "/proc/%d/status", static_cast<int>(server.Pid()));
    long vmKb = 0;
    if (FILE* f = std::fopen(status, "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f) != nullptr)
            if (std::sscanf(line, "VmSize: %ld", &vmKb) == 1) break;
        std::fclose(f);
    }
    ASSERT_GT(vmKb, 0);
    rlimit cap{static_cast<rlim_t>(vmKb + 262144) * 1024, RLIM_INFINITY};
    rlimit before{};
    ASSERT_EQ(prlimit(server.Pid(), RLIMIT_AS, &cap, &before), 0) << std::strerror(errno);
    g_hugeSwatches = true;
    ASSERT_EQ(host.Service()->LaunchColorPicker(&picks), 0);
    g_hugeSwatches = false;
    ASSERT_TRUE(
        h.input.PumpUntil([&] { return h.input.IsOnScreen(plugin.WidgetVar("wColorDlg_Shell")); }));
    ASSERT_TRUE(Pick(3, h.input));
    ASSERT_EQ(prlimit(server.Pid(), RLIMIT_AS, &before, nullptr), 0);

    int refused = 0;
    for (int i = 0; i < 32; ++i) {
        NSimpleColorDlg::uCOLOR c{kivtest::kPalette[i].red, kivtest::kPalette[i].green,
                                  kivtest::kPalette[i].blue, 0};
        ASSERT_EQ(Dialog()->GetColorPixmap(c), 0);
        if (c.pixmap == XmUNSPECIFIED_PIXMAP) {
            ++refused;
            continue;
        }
        EXPECT_EQ(kivtest::LivePixmaps(h.dpy, {c.pixmap}), 1) << "swatch " << i;
    }
    RecordProperty("refused_swatches", refused);
    EXPECT_GT(refused, 0) << "the server refused none: the cap did not bite";
    ASSERT_TRUE(plugin.Unload());
    h.input.Pump();
}

struct ColormapCase {
    const char* name;
    const char* screen;
    int depth;
    int visualClass;
};

void PrintTo(const ColormapCase& c, std::ostream* os) {
    *os << c.name;
}

const ColormapCase kColormapCases[] = {
    {"DirectColor", "640x480x24", 24, DirectColor},
    {"GrayScale", "640x480x8", 8, GrayScale},
    {"PseudoColor", "640x480x8", 8, PseudoColor},
};

class OwnColormap : public HostEnds, public testing::WithParamInterface<ColormapCase> {};

// The host destroys the parent and frees its colormap, then unloads: the
// cells were given back as the dialog ended, so no X_FreeColors reaches a
// freed colormap. Over 20 such cycles the host's server resources stay as
// they were after the first.
TEST_P(OwnColormap, ItsCellsGoBackAsTheDialogEndsAndResourcesStayFlat) {
    OtherServer server(GetParam().screen);
    ASSERT_TRUE(server.Up());
    ClosingHost& h = server.Host();
    Widget anchor = NewParent(h.dpy, h.input);  // names the client to XRes
    std::map<std::string, int> afterFirst;
    constexpr int kCycles = 20;
    for (int cycle = 0; cycle <= kCycles; ++cycle) {
        const OwnColormapShell own =
            NewOwnColormapParent(h.dpy, h.input, GetParam().depth, GetParam().visualClass);
        ASSERT_NE(own.shell, nullptr) << "no such visual";
        ASSERT_TRUE(Launch(own.shell, h.input)) << cycle;
        const int freeWhileShown = FreeCells(h.dpy, own.colormap);
        ASSERT_TRUE(Pick(cycle % 32, h.input)) << cycle;
        XtDestroyWidget(own.shell);
        h.input.Settle(20);
        // Motif's own colors for the dialog's widgets stay in its cache.
        EXPECT_GT(FreeCells(h.dpy, own.colormap), freeWhileShown) << "cycle " << cycle;
        XFreeColormap(h.dpy, own.colormap);
        XSync(h.dpy, False);
        const auto now = ClientResources(h.dpy, XtWindow(anchor));
        if (cycle == 0) afterFirst = now;
        EXPECT_EQ(now, afterFirst) << "cycle " << cycle << ": " << kivtest::DescribeResources(now)
                                   << "; first " << kivtest::DescribeResources(afterFirst);
    }
    ASSERT_TRUE(plugin.Unload());
    h.input.Settle(20);
}

INSTANTIATE_TEST_SUITE_P(Visuals, OwnColormap, testing::ValuesIn(kColormapCases),
                         [](const testing::TestParamInfo<ColormapCase>& param) {
                             return std::string(param.param.name);
                         });

// Six setups (the same TrueColor visual under six colormaps of the host's,
// without cells to give back): each setup's swatches stay valid after its
// dialog ended, until the unload frees them all.
TEST_F(HostEnds, AnyNumberOfSetupsKeepTheirSwatchesUntilUnload) {
    std::vector<Pixmap> handedOut;
    std::vector<Colormap> colormaps;
    for (int setup = 0; setup < 6; ++setup) {
        const OwnColormapShell own = NewOwnColormapParent(app.Dpy(), app, 24, TrueColor);
        ASSERT_NE(own.shell, nullptr);
        colormaps.push_back(own.colormap);
        Dialog()->Parent(own.shell);
        ASSERT_EQ(Dialog()->Show(nullptr), 0) << setup;
        for (Pixmap p : SwatchPixmaps()) handedOut.push_back(p);
        XtDestroyWidget(own.shell);
        app.Settle(20);
        ASSERT_TRUE(WidgetsForgotten());
    }
    EXPECT_EQ(kivtest::LivePixmaps(app.Dpy(), handedOut), 6 * 32);
    ASSERT_TRUE(plugin.Unload());
    EXPECT_EQ(kivtest::LivePixmaps(app.Dpy(), handedOut), 0);
    for (Colormap c : colormaps) XFreeColormap(app.Dpy(), c);
    XSync(app.Dpy(), False);
}

// Launch, pick and destroy the parent, then query the dialog object without
// a parent, 20 times: the host's pixmaps, windows and GCs on the server stay
// as they were after the first cycle, and the unload leaves them as a
// warm-up load and unload did.
TEST_F(HostEnds, ParentCyclesLeaveTheServerFlat) {
    auto cycle = [&](int n) {
        Widget parent = NewParent(app.Dpy(), app);
        ASSERT_TRUE(Launch(parent)) << n;
        ASSERT_TRUE(Pick(n % 32)) << n;
        XtDestroyWidget(parent);
        app.Settle(20);
        NSimpleColorDlg::uCOLOR color{5, 5, 5, 0};
        ASSERT_EQ(Dialog()->GetColorPixmap(color), kInvalidParent) << n;
    };
    const XID client = XtWindow(app.TopLevel());
    cycle(0);
    ASSERT_TRUE(plugin.Unload());
    app.Settle(20);
    const auto start = ClientResources(app.Dpy(), client);

    ASSERT_TRUE(plugin.Load());
    std::map<std::string, int> afterFirst;
    for (int n = 0; n < 20; ++n) {
        cycle(n);
        const auto now = ClientResources(app.Dpy(), client);
        if (n == 0) afterFirst = now;
        EXPECT_EQ(now, afterFirst) << "cycle " << n << ": " << kivtest::DescribeResources(now);
    }
    ASSERT_TRUE(plugin.Unload());
    app.Settle(20);
    const auto end = ClientResources(app.Dpy(), client);
    EXPECT_EQ(end, start) << kivtest::DescribeResources(end) << "; at the start "
                          << kivtest::DescribeResources(start);
}

// Display A, then B (another server, 16-bit, its own application context),
// then A again and B again: each dialog ends with its parent, the next is
// built on the other display.
TEST_F(HostEnds, TwoDisplaysInTurn) {
    OtherServer b("640x480x16");
    ASSERT_TRUE(b.Up());
    kivxsession::XtInput* inputs[2] = {&app, &b.Host().input};
    Display* displays[2] = {app.Dpy(), b.Host().dpy};
    for (int round = 0; round < 4; ++round) {
        kivxsession::XtInput& input = *inputs[round % 2];
        Widget parent = NewParent(displays[round % 2], input);
        ASSERT_TRUE(Launch(parent, input)) << round;
        ASSERT_TRUE(Pick(round, input)) << round;
        XtDestroyWidget(parent);
        input.Settle(20);
        ASSERT_TRUE(WidgetsForgotten());
    }
    ASSERT_TRUE(plugin.Unload());
}

int HostXError(Display*, XErrorEvent*) {
    return 0;
}
int HostIOError(Display*) {
    return 0;
}
void HostXtError(String) {}

// The library never replaces the host's X, I/O or Xt error handlers.
TEST_F(HostEnds, TheHostsErrorHandlersStayTheHosts) {
    XSetErrorHandler(HostXError);
    XSetIOErrorHandler(HostIOError);
    XtAppSetErrorHandler(app.Context(), HostXtError);
    XtAppSetWarningHandler(app.Context(), HostXtError);
    Widget parent = NewParent(app.Dpy(), app);
    ASSERT_TRUE(Launch(parent));
    ASSERT_TRUE(Pick(3));
    XtDestroyWidget(parent);
    app.Settle(20);
    NSimpleColorDlg::uCOLOR color{1, 1, 1, 0};
    EXPECT_EQ(Dialog()->GetColorPixmap(color), kInvalidParent);
    ASSERT_TRUE(plugin.Unload());
    EXPECT_EQ(XSetErrorHandler(nullptr), &HostXError);
    EXPECT_EQ(XSetIOErrorHandler(nullptr), &HostIOError);
    EXPECT_EQ(XtAppSetErrorHandler(app.Context(), nullptr), &HostXtError);
    EXPECT_EQ(XtAppSetWarningHandler(app.Context(), nullptr), &HostXtError);
}

// A threaded host: Xlib's locks on, and a second thread locking and
// flushing the display all along, while the host thread launches, picks,
// ends the parent and unloads. Xlib's flush also reads what the server has
// sent into the queue, where Xt's own waits for an event (a poll on the
// connection, as for a shell's ConfigureNotify) would not see it. Such a
// host keeps its other threads out while its toolkit thread works (what
// XtAppLock does), and turns the shell's wait off; so does this one: the
// second thread gets the display whenever the host thread waits.
TEST(ThreadedHost, LaunchPickEndAndUnload) {
    ASSERT_TRUE(XInitThreads());
    kivtest::XTestApp& app = kivtest::XTestApp::Get({"*waitForWm: False"});
    XSetErrorHandler(nullptr);
    kivtest::LoadedPlugin plugin{KIV_PLUGIN_PATH};
    ASSERT_TRUE(plugin.Load());
    kivtest::FakePluginHost host;
    kivtest::PickRecorder picks;
    std::mutex toolkit;
    // Stopped and joined however the case ends.
    struct Flusher {
        Flusher(Display* dpy, std::mutex& toolkit)
            : thread([this, dpy, &toolkit] {
                  while (!stop) {
                      {
                          std::lock_guard<std::mutex> hostThreadWaits(toolkit);
                          XLockDisplay(dpy);
                          XFlush(dpy);
                          XUnlockDisplay(dpy);
                      }
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  }
              }) {}
        ~Flusher() {
            stop = true;
            thread.join();
        }
        std::atomic<bool> stop{false};
        std::thread thread;
    } flusher(app.Dpy(), toolkit);
    std::unique_lock<std::mutex> hostThreadWorks(toolkit);
    auto pumpUntil = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            app.Pump();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            hostThreadWorks.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            hostThreadWorks.lock();
        }
    };
    for (int round = 0; round < 3; ++round) {
        Widget parent = XtVaAppCreateShell("parent", "Parent", topLevelShellWidgetClass, app.Dpy(),
                                           XtNwidth, 120, XtNheight, 60, nullptr);
        XtRealizeWidget(parent);
        ASSERT_TRUE(pumpUntil([&] { return app.IsOnScreen(parent); }));
        host.menu.parent = parent;
        ASSERT_EQ(plugin.Init(&host), 0);
        ASSERT_EQ(host.Service()->LaunchColorPicker(&picks), 0);
        ASSERT_TRUE(
            pumpUntil([&] { return app.IsOnScreen(plugin.WidgetVar(NKivSymbols::kShell)); }));
        app.Click(kivtest::SwatchOf(plugin.WidgetVar(NKivSymbols::kPaletteForm), round));
        ASSERT_TRUE(pumpUntil([&] { return picks.picks.size() == size_t(round + 1); }));
        XtDestroyWidget(parent);
        ASSERT_TRUE(pumpUntil([&] { return plugin.WidgetVar(NKivSymbols::kShell) == nullptr; }));
    }
    ASSERT_TRUE(plugin.Unload());
    hostThreadWorks.unlock();
}

}  // namespace
