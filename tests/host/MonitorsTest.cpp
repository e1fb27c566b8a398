// The dialog on the monitors of now: the layout as RANDR 1.5 monitors,
// Xinerama's heads and the bare screen give it (Xephyr with two heads for
// Xinerama), and the demo placing the dialog by it on an Xvfb whose
// monitors the test sets and whose screen it shrinks while the dialog is
// shown.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include "host/geometry/Monitors.h"
#include "tests/host/DemoDriver.h"
#include "xsession/DisplayServer.h"
#include "xsession/XtApplication.h"

namespace {

using kivhost::Area;

bool Within(const kivtest::Outline& o, const Area& m) {
    return m.Contains({o.x, o.y, o.width, o.height});
}

std::string Describe(const kivtest::Outline& o) {
    return std::to_string(o.width) + "x" + std::to_string(o.height) + "+" + std::to_string(o.x) +
           "+" + std::to_string(o.y);
}

// Replaces the screen's monitors by `areas`: the first takes the screen's
// output (standing in for the automatic monitor), the others none.
void SetMonitors(Display* dpy, const std::vector<Area>& areas) {
    Window root = DefaultRootWindow(dpy);
    XRRScreenResources* resources = XRRGetScreenResources(dpy, root);
    for (size_t i = 0; i < areas.size(); ++i) {
        XRRMonitorInfo* m = XRRAllocateMonitor(dpy, i == 0 ? 1 : 0);
        const std::string name = "kiv" + std::to_string(i);
        m->name = XInternAtom(dpy, name.c_str(), False);
        m->x = areas[i].x;
        m->y = areas[i].y;
        m->width = areas[i].width;
        m->height = areas[i].height;
        m->mwidth = areas[i].width / 4;
        m->mheight = areas[i].height / 4;
        if (i == 0) m->outputs[0] = resources->outputs[0];
        XRRSetMonitor(dpy, root, m);
        XRRFreeMonitors(m);
    }
    XRRFreeScreenResources(resources);
    XSync(dpy, False);
}

// As a laptop undocked: the monitors the test set gone, every CRTC off, the
// screen smaller.
void ShrinkScreen(Display* dpy, int width, int height, int monitorsSet) {
    Window root = DefaultRootWindow(dpy);
    for (int i = 0; i < monitorsSet; ++i)
        XRRDeleteMonitor(dpy, root, XInternAtom(dpy, ("kiv" + std::to_string(i)).c_str(), False));
    XRRScreenResources* resources = XRRGetScreenResources(dpy, root);
    for (int i = 0; i < resources->ncrtc; ++i)
        XRRSetCrtcConfig(dpy, resources, resources->crtcs[i], CurrentTime, 0, 0, None, RR_Rotate_0,
                         nullptr, 0);
    XRRFreeScreenResources(resources);
    XRRSetScreenSize(dpy, root, width, height, width / 4, height / 4);
    XSync(dpy, False);
}

TEST(Monitors, XineramasTwoHeadsAreTwoMonitors) {
    kivxsession::NestedServer server;
    std::string error;
    const std::string name = server.Start(
        "1400x600x24",
        {"Xephyr", "-screen", "640x480", "-screen", "640x480", "+xinerama", "-nolisten", "tcp"},
        error);
    ASSERT_TRUE(!name.empty() || error.empty()) << error;
    if (name.empty()) GTEST_SKIP() << "no Xephyr here (xserver-xephyr)";
    // An Xt display, as the demo's: its RANDR events go through Xt.
    XtAppContext app = nullptr;
    Display* dpy = kivxsession::OpenXtDisplay(app, name.c_str(), "monitors", "Monitors");
    ASSERT_NE(dpy, nullptr);
    kivhost::FollowMonitors(dpy, nullptr);
    const std::vector<Area> monitors = kivhost::MonitorsOf(DefaultScreenOfDisplay(dpy));
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].x, 0);
    EXPECT_EQ(monitors[1].x, 640);
    EXPECT_EQ(monitors[1].width, 640);
    // A place in neither head's height goes to the nearer one.
    const Area nearest = kivhost::MonitorFor(DefaultScreenOfDisplay(dpy), {1000, 500, 50, 50});
    EXPECT_EQ(nearest.x, 640);
    XtCloseDisplay(dpy);
    XtDestroyApplicationContext(app);
}

class DemoOnMonitors : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.Start("1600x900x24", error)) << error;
        demo_ = session_.demo.get();
        // Two monitors side by side, the right one half as tall: below it
        // lies no monitor at all.
        SetMonitors(session_.dpy, {kLeft, kRight});
    }

    // Starts the demo with its main window at (x, y) and opens the picker.
    void OpenPicker(int x, int y, Window& dialog) {
        ASSERT_TRUE(demo_->Start({"-geometry", "+" + std::to_string(x) + "+" + std::to_string(y)}));
        Window main = None;
        ASSERT_TRUE(demo_->AwaitClient("kivcolor-demo", main)) << demo_->Err();
        demo_->PointerAt(main, 20, 60);
        ASSERT_TRUE(demo_->AwaitReadyForInput(main));
        mainFrame_ = demo_->Frame(main);
        demo_->Key(XK_p, XK_Control_L);
        ASSERT_TRUE(demo_->AwaitClient("Color Selection", dialog)) << demo_->Err();
    }

    // The dialog's position as the demo saved it at an earlier close.
    void SaveDialogPosition(int x, int y) {
        std::ofstream(session_.dir + "/Xdefaults")
            << "vorbenix.ColorDialog.x: " << x << "\nvorbenix.ColorDialog.y: " << y << "\n";
    }

    // The dialog's frame wholly within `area`, once the demo has placed it.
    testing::AssertionResult DialogComesWithin(Window dialog, const Area& area,
                                               const std::string& what) {
        kivtest::Outline frame;
        testing::AssertionResult result = demo_->WaitFor(what, [&] {
            frame = demo_->Frame(dialog);
            return Within(frame, area);
        });
        return result ? result : result << ": " << Describe(frame) << " " << demo_->Err();
    }

    void Quit() {
        demo_->Key(XK_q, XK_Control_L);
        int status = -1;
        ASSERT_TRUE(demo_->AwaitExit(status)) << demo_->Out();
        EXPECT_EQ(status, 0);
    }

    const Area kLeft{0, 0, 800, 900};
    const Area kRight{800, 0, 800, 450};
    kivtest::DemoSession session_{KIV_DEMO_PATH};
    kivtest::DemoDriver* demo_ = nullptr;
    kivtest::Outline mainFrame_;
};

// The main window's centre on the left monitor, its right edge near the
// seam: beside it would straddle both; the first open stays on the left.
TEST_F(DemoOnMonitors, TheFirstOpenIsWhollyOnTheMonitorOfTheParentsCentre) {
    Window dialog = None;
    OpenPicker(300, 100, dialog);
    ASSERT_LT(mainFrame_.x + mainFrame_.width / 2, 800) << Describe(mainFrame_);
    EXPECT_TRUE(DialogComesWithin(dialog, kLeft, "the dialog wholly on the left monitor"));
    Quit();
}

// Saved where no monitor is now (below the short right one): back wholly on
// the nearest, the right one.
TEST_F(DemoOnMonitors, AGeometrySavedWhereNoMonitorIsComesBackOnTheNearest) {
    SaveDialogPosition(1200, 700);
    Window dialog = None;
    OpenPicker(40, 40, dialog);
    EXPECT_TRUE(DialogComesWithin(dialog, kRight, "the dialog wholly on the right monitor"));
    Quit();
}

// Shown on the right of a wide screen, then the screen shrinks under it (a
// laptop undocked): RANDR's event brings it back onto what is left.
TEST_F(DemoOnMonitors, AShrinkWhileShownBringsTheDialogBack) {
    SaveDialogPosition(1250, 60);
    Window dialog = None;
    OpenPicker(40, 40, dialog);
    ASSERT_TRUE(DialogComesWithin(dialog, kRight, "the dialog on the right monitor"));
    ShrinkScreen(session_.dpy, 1024, 768, 2);
    EXPECT_TRUE(
        DialogComesWithin(dialog, {0, 0, 1024, 768}, "the dialog back on the screen that is left"));
    // Still the dialog: a click picks.
    demo_->PointerAt(dialog, 14, 14);
    demo_->Click();
    EXPECT_TRUE(demo_->AwaitOut("picked 255 255 255 #FFFFFF")) << demo_->Out();
    Quit();
}

}  // namespace
