// The demo under real window managers (openbox, which decorates inside its
// frame, and twm, whose frame has an X border): the dialog comes back exactly
// where it was left, frame and all, and a kept position from a larger screen
// is brought wholly onto this one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "DemoDriver.h"

namespace {

using kivtest::Eventually;
using kivtest::Outline;

constexpr int kScreenWidth = 1280, kScreenHeight = 800;

class WindowManager : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.Start("1280x800x24", error)) << error;
        display_ = session_.display;
        dpy_ = session_.dpy;
        tmp_ = session_.dir;
        demo_ = session_.demo.get();
        StartWindowManager();
    }

    void TearDown() override {
        if (wm_ > 0) {
            kill(wm_, SIGTERM);
            waitpid(wm_, nullptr, 0);
        }
    }

    void StartWindowManager() {
        wm_ = fork();
        ASSERT_GE(wm_, 0);
        if (wm_ == 0) {
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("HOME", tmp_.c_str(), 1);  // no user configuration
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            if (std::string(GetParam()) == "openbox")
                execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            else
                execlp(GetParam(), GetParam(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // A window manager is up once some client holds the root's
        // substructure redirection. Asking by taking it ourselves would race
        // the window manager's own request and make it give up, so read the
        // root's combined event mask instead.
        ASSERT_TRUE(Eventually([&] { return WindowManagerRunning() || !WindowManagerAlive(); }));
        ASSERT_TRUE(WindowManagerAlive()) << GetParam() << " exited at start";
        ASSERT_TRUE(WindowManagerRunning()) << "no window manager";
    }

    bool WindowManagerRunning() {
        XWindowAttributes root{};
        return XGetWindowAttributes(dpy_, DefaultRootWindow(dpy_), &root) &&
               (root.all_event_masks & SubstructureRedirectMask);
    }

    bool WindowManagerAlive() {
        if (wm_ <= 0) return false;
        int status = 0;
        if (waitpid(wm_, &status, WNOHANG) != wm_) return true;
        wm_ = -1;
        return false;
    }

    // One run: the picker opened by its accelerator, the dialog's frame once
    // it has settled, then SIGTERM (which saves the geometry as Quit does).
    Outline RunOnce() {
        Outline frame;
        EXPECT_TRUE(demo_->Start());
        Window main = None;
        EXPECT_TRUE(Eventually([&] { return (main = demo_->Client("kivcolor-demo")) != None; }));
        if (main == None) return frame;
        demo_->PointerAt(main, 200, 120);
        EXPECT_TRUE(Eventually([&] {
            demo_->Key(XK_p, XK_Control_L);  // focus may need a moment
            return demo_->Client("Color Selection") != None;
        }));
        Window dialog = demo_->Client("Color Selection");
        if (dialog == None) return frame;
        // Settled: the same outline twice, a tenth of a second apart.
        Outline last;
        Eventually([&] {
            last = frame;
            frame = demo_->Frame(dialog);
            usleep(100000);
            return frame == last && frame == demo_->Frame(dialog);
        });
        demo_->Signal(SIGTERM);
        int status = -1;
        EXPECT_TRUE(Eventually([&] { return demo_->Exited(status); }));
        EXPECT_EQ(status, 0) << demo_->Err();
        return frame;
    }

    int Kept(const char* field) {
        std::smatch m;
        const std::string text = demo_->Defaults();
        const std::regex line(std::string("vorbenix\\.ColorDialog\\.") + field + ": *(-?[0-9]+)");
        return std::regex_search(text, m, line) ? std::stoi(m[1]) : -1;
    }

    kivtest::DemoSession session_;
    std::string display_;
    Display* dpy_ = nullptr;
    std::string tmp_;
    pid_t wm_ = -1;
    kivtest::DemoDriver* demo_ = nullptr;
};

TEST_P(WindowManager, TheDialogComesBackWhereItWasLeft) {
    const Outline first = RunOnce();
    const std::string keptFirst = demo_->Defaults();
    ASSERT_NE(keptFirst.find("vorbenix.ColorDialog.x:"), std::string::npos);
    // The position kept is the frame's place point, just inside its X
    // border: the point the window manager places by.
    EXPECT_EQ(Kept("x"), first.x + first.border);
    EXPECT_EQ(Kept("y"), first.y + first.border);

    for (int run = 2; run <= 3; ++run) {
        const Outline again = RunOnce();
        EXPECT_EQ(again.x, first.x) << "run " << run;
        EXPECT_EQ(again.y, first.y) << "run " << run;
        EXPECT_EQ(again.width, first.width) << "run " << run;
        EXPECT_EQ(again.height, first.height) << "run " << run;
        EXPECT_EQ(demo_->Defaults(), keptFirst) << "run " << run;
    }
}

TEST_P(WindowManager, AnOffScreenPositionComesBackWhollyOnTheScreen) {
    std::ofstream(tmp_ + "/Xdefaults") << "vorbenix.ColorDialog.x: 3000\n"
                                          "vorbenix.ColorDialog.y: 2000\n";
    const Outline frame = RunOnce();
    EXPECT_GE(frame.x, 0);
    EXPECT_GE(frame.y, 0);
    EXPECT_LE(frame.x + frame.width, kScreenWidth);
    EXPECT_LE(frame.y + frame.height, kScreenHeight);
    EXPECT_GT(frame.width, 0);
}

INSTANTIATE_TEST_SUITE_P(RealWindowManagers, WindowManager, testing::Values("openbox", "twm"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

}  // namespace
