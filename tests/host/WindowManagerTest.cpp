// The demo under real window managers: openbox, which decorates inside its
// frame; twm, whose frame has an X border; Motif's own mwm; fvwm, which
// reads a program's move by the client until told the gravity; fluxbox and
// wmaker, which place the frame's outer corner; marco, with invisible
// resize borders; i3, a tiling manager that floats dialogs and places the
// client. The dialog comes back exactly where it was left, frame and size
// and all, its first open and a kept position from a larger screen are
// wholly on this screen, and an iconified dialog comes back when asked for.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "xsession/ChildProcess.h"
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "tests/host/DemoDriver.h"

namespace {

using kivtest::Outline;

constexpr int kScreenWidth = 1280, kScreenHeight = 800;

class WindowManager : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.Start("1280x800x24", error)) << error;
        display_ = session_.display;
        tmp_ = session_.dir;
        demo_ = session_.demo.get();
        StartWindowManager();
    }

    // Runs however the test ended, before the session's server goes. mwm
    // does not end on SIGTERM: a short grace, then SIGKILL.
    void TearDown() override { wm_.Stop(2000); }

    void StartWindowManager() {
        const std::string wm = GetParam();
        std::vector<std::string> argv{wm};
        if (wm == "openbox")
            argv = {"openbox", "--sm-disable"};
        else if (wm == "fvwm")  // Debian's frame, without its panel and banner
            argv = {"fvwm", "-f", "/dev/null", "-c", "Style * Title, BorderWidth 5, HandleWidth 5"};
        else if (wm == "wmaker")  // no dock or clip over the screen's corners
            argv = {"wmaker", "--no-dock", "--no-clip", "--dont-restore", "--no-autolaunch"};
        else if (wm == "marco")  // its settings in memory: no session bus needed
            argv = {"marco", "--no-composite", "--sm-disable"};
        else if (wm == "i3") {  // a font and a floating modifier: the rest is i3's default
            std::ofstream(tmp_ + "/i3.config")
                << "font pango:monospace 8\nfloating_modifier Mod1\n";
            argv = {"i3", "-c", tmp_ + "/i3.config"};
        }
        kivxsession::ChildOptions options;
        options.env = {{"DISPLAY", display_},
                       {"HOME", tmp_},  // no user configuration
                       {"GSETTINGS_BACKEND", "memory"},
                       {"XDG_RUNTIME_DIR", tmp_}};
        std::string error;
        ASSERT_TRUE(wm_.Start(argv, options, error)) << error;
        session_.wait->WatchProcess(wm_.Pid());
        // A window manager that holds the root's redirection may still be
        // starting up (openbox drops map requests then); it is ready once it
        // has framed a window of ours.
        ASSERT_TRUE(demo_->AwaitWindowManaging([&] { return WindowManagerAlive(); })) << GetParam();
    }

    // Tools > Pick Color by its accelerator, as a user presses it: the
    // pointer in the main window, the window manager done with the pointer's
    // crossing (its focus change by it), the demo ready for keys.
    testing::AssertionResult PickColorFrom(Window main) {
        demo_->PointerAt(main, 200, 120);
        testing::AssertionResult ready = demo_->SyncWithWindowManager();
        if (ready) ready = demo_->AwaitReadyForInput(main);
        if (ready) demo_->Key(XK_p, XK_Control_L);
        return ready;
    }

    bool WindowManagerAlive() {
        int status = 0;
        return wm_.Started() && !wm_.Exited(status);
    }

    // One run: the picker opened by its accelerator, the dialog's frame once
    // the window manager has taken it in and the demo has drawn it (and,
    // when `expected` is given, once the frame is there), then SIGTERM
    // (which saves the geometry as Quit does), after the window manager's
    // close has hidden the dialog when `closeFirst` is set.
    Outline RunOnce(const Outline* expected = nullptr, bool awaitWhollyOnScreen = false,
                    bool closeFirst = false) {
        Outline frame;
        EXPECT_TRUE(demo_->Start());
        Window main = None, dialog = None;
        EXPECT_TRUE(demo_->AwaitClient("kivcolor-demo", main)) << demo_->Err();
        if (main == None) return frame;
        EXPECT_TRUE(PickColorFrom(main));
        EXPECT_TRUE(demo_->AwaitClient("Color Selection", dialog)) << demo_->Err();
        if (dialog == None) return frame;
        // Drawn: the demo has sent all it does at the show (its move
        // after the map among it); synced: the window manager has handled it.
        EXPECT_TRUE(demo_->WaitFor("managed and drawn dialog", [&] {
            return demo_->Managed(dialog) && demo_->PixelAt(dialog, 14, 14) == 0xFFFFFF;
        }));
        EXPECT_TRUE(demo_->SyncWithWindowManager());
        if (expected != nullptr) {
            EXPECT_TRUE(demo_->WaitFor("dialog frame back in its place",
                                       [&] { return demo_->Frame(dialog) == *expected; }))
                << "at " << demo_->Frame(dialog).x << "," << demo_->Frame(dialog).y;
        }
        if (awaitWhollyOnScreen) {
            // A manager that placed the frame off the screen gets the demo's
            // second request: the frame moves in.
            EXPECT_TRUE(demo_->WaitFor("dialog frame wholly on the screen",
                                       [&] { return WhollyOnScreen(demo_->Frame(dialog)); }))
                << "at " << demo_->Frame(dialog).x << "," << demo_->Frame(dialog).y;
        }
        frame = demo_->Frame(dialog);
        if (closeFirst) {
            demo_->Close(dialog);
            EXPECT_TRUE(demo_->WaitFor("the dialog hidden",
                                       [&] { return demo_->Client("Color Selection") == None; }));
            EXPECT_TRUE(demo_->SyncWithWindowManager());
        }
        demo_->Signal(SIGTERM);
        int status = -1;
        EXPECT_TRUE(demo_->AwaitExit(status));
        EXPECT_EQ(status, 0) << demo_->Err();
        return frame;
    }

    static bool WhollyOnScreen(const Outline& frame) {
        return frame.width > 0 && frame.x >= 0 && frame.y >= 0 &&
               frame.x + frame.width <= kScreenWidth && frame.y + frame.height <= kScreenHeight;
    }

    int Kept(const char* field) {
        std::smatch m;
        const std::string text = demo_->Defaults();
        const std::regex line(std::string("vorbenix\\.ColorDialog\\.") + field + ": *(-?[0-9]+)");
        return std::regex_search(text, m, line) ? std::stoi(m[1]) : -1;
    }

    kivtest::DemoSession session_{KIV_DEMO_PATH};
    std::string display_;
    std::string tmp_;
    kivxsession::ChildProcess wm_;
    kivtest::DemoDriver* demo_ = nullptr;
};

TEST_P(WindowManager, TheDialogComesBackWhereItWasLeft) {
    // The first open, beside the main window, is wholly on the screen.
    const Outline first = RunOnce(nullptr, true);
    const std::string keptFirst = demo_->Defaults();
    ASSERT_NE(keptFirst.find("vorbenix.ColorDialog.x:"), std::string::npos);
    // What was kept is the frame's place point, just inside its X border,
    // as the user saw it at the quit: the frame comes back exactly there,
    // at the same size, and the file does not change over three restarts.
    Outline kept = first;
    kept.x = Kept("x") - first.border;
    kept.y = Kept("y") - first.border;
    for (int run = 2; run <= 4; ++run) {
        const Outline again = RunOnce(&kept);
        EXPECT_EQ(again.x, kept.x) << "run " << run;
        EXPECT_EQ(again.y, kept.y) << "run " << run;
        EXPECT_EQ(again.width, first.width) << "run " << run;
        EXPECT_EQ(again.height, first.height) << "run " << run;
        EXPECT_EQ(demo_->Defaults(), keptFirst) << "run " << run;
    }
}

// Closed by the window manager before the quit: the manager has taken its
// frame away by then (twm destroys it, others keep it unmapped), and what
// the user last saw is still what comes back.
TEST_P(WindowManager, ADialogClosedBeforeTheQuitComesBackWhereItWasLeft) {
    const Outline first = RunOnce(nullptr, true, true);
    const Outline again = RunOnce(&first);
    EXPECT_EQ(again, first) << "at " << again.x << "," << again.y;
}

TEST_P(WindowManager, AnOffScreenPositionComesBackWhollyOnTheScreen) {
    std::ofstream(tmp_ + "/Xdefaults") << "vorbenix.ColorDialog.x: 3000\n"
                                          "vorbenix.ColorDialog.y: 2000\n";
    const Outline frame = RunOnce(nullptr, true);
    EXPECT_TRUE(WhollyOnScreen(frame)) << frame.x << "," << frame.y;
}

// The user iconifies the dialog through the window manager; the host's Pick
// Color brings it back, as a Motif dialog comes back when asked for.
TEST_P(WindowManager, AnIconifiedDialogComesBackOnPickColor) {
    const std::string wm = GetParam();
    if (wm == "i3") GTEST_SKIP() << "i3 has no icons";
    if (wm == "mwm") GTEST_SKIP() << "mwm iconifies a transient dialog only with its main window";
    ASSERT_TRUE(demo_->Start());
    Window main = None, dialog = None;
    ASSERT_TRUE(demo_->AwaitClient("kivcolor-demo", main)) << demo_->Err();
    ASSERT_TRUE(PickColorFrom(main));
    ASSERT_TRUE(demo_->AwaitClient("Color Selection", dialog)) << demo_->Err();
    ASSERT_TRUE(demo_->WaitFor("managed dialog", [&] { return demo_->Managed(dialog); }));

    demo_->Iconify(dialog);
    ASSERT_TRUE(demo_->WaitFor("the dialog iconified",
                               [&] { return demo_->WmState(dialog) == IconicState; }));
    // openbox iconifies the main window with its transient dialog: the user
    // gets it back from the task list first, as the test's map does.
    ASSERT_TRUE(demo_->SyncWithWindowManager());
    if (demo_->WmState(main) == IconicState) {
        demo_->Deiconify(main);
        ASSERT_TRUE(demo_->WaitFor("the main window back", [&] { return demo_->Managed(main); }));
    }
    ASSERT_TRUE(PickColorFrom(main));
    ASSERT_TRUE(demo_->WaitFor("the dialog back and viewable", [&] {
        return demo_->Managed(dialog) && demo_->Client("Color Selection") == dialog;
    }));
    demo_->Signal(SIGTERM);
    int status = -1;
    ASSERT_TRUE(demo_->AwaitExit(status));
    EXPECT_EQ(status, 0) << demo_->Err();
}

// The dialog's keys through real input, in a host whose focus follows the
// pointer: the arrows move, Return and KP_Enter pick the focused swatch, the
// host's Ctrl+N reaches its menu, Escape hides the dialog.
TEST_P(WindowManager, TheDialogsKeysWorkInAPointerFocusHost) {
    // No tool tips: one posted under the resting pointer would hold an Xt
    // grab that keys sent meanwhile never get past.
    ASSERT_TRUE(
        demo_->Start({"-xrm", "*keyboardFocusPolicy: POINTER", "-xrm", "*toolTipEnable: False"}));
    Window main = None, dialog = None;
    ASSERT_TRUE(demo_->AwaitClient("kivcolor-demo", main)) << demo_->Err();
    ASSERT_TRUE(PickColorFrom(main));
    ASSERT_TRUE(demo_->AwaitClient("Color Selection", dialog)) << demo_->Err();
    // How a window manager hands the focus to a new window is not under
    // test here: the pointer goes into the dialog, the window manager is
    // let handle the crossing events of that move (twm focuses by them, and
    // keys sent while it still had them queued could meet the focus on its
    // way elsewhere), and the test gives the dialog the focus, as a user's
    // click or the pointer would.
    demo_->PointerAt(dialog, 14, 14);
    ASSERT_TRUE(demo_->SyncWithWindowManager());
    ASSERT_TRUE(demo_->AwaitFocusGiven(dialog));
    demo_->Key(XK_Right);
    demo_->Key(XK_Return);
    ASSERT_TRUE(demo_->AwaitOut("picked 255 128 128 #FF8080\n")) << demo_->Out();
    demo_->Key(XK_Right);
    demo_->Key(XK_KP_Enter);
    ASSERT_TRUE(demo_->AwaitOut("picked 103 226 29 #67E21D\n")) << demo_->Out();
    // The host's accelerators work in the dialog too.
    demo_->Key(XK_n, XK_Control_L);
    ASSERT_TRUE(demo_->AwaitOut("next ")) << demo_->Out();
    demo_->Key(XK_Escape);
    ASSERT_TRUE(demo_->WaitFor("the dialog hidden",
                               [&] { return demo_->Client("Color Selection") == None; }));
    demo_->Signal(SIGTERM);
    int status = -1;
    ASSERT_TRUE(demo_->AwaitExit(status));
    EXPECT_EQ(status, 0) << demo_->Err();
}

INSTANTIATE_TEST_SUITE_P(RealWindowManagers, WindowManager,
                         testing::Values("openbox", "twm", "mwm", "fvwm", "fluxbox", "wmaker",
                                         "marco", "i3"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

}  // namespace
