// Reading a window manager's frame, which the manager may destroy at any
// moment: a frame gone between two reads fails the read, the program goes
// on, and the host's own X error handler keeps every error that is not the
// read's.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "xsession/XvfbServer.h"
#include "host/geometry/FrameWindow.h"

namespace {

std::vector<XErrorEvent> g_hostErrors;

int RecordHostError(Display*, XErrorEvent* error) {
    g_hostErrors.push_back(*error);
    return 0;
}

class FrameWindow : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        display_ = server_.Start(error, "640x480x24");
        ASSERT_FALSE(display_.empty()) << error;
        dpy_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(dpy_, nullptr);
        root_ = DefaultRootWindow(dpy_);
        g_hostErrors.clear();
        hostHandler_ = XSetErrorHandler(RecordHostError);
    }
    void TearDown() override {
        XSetErrorHandler(hostHandler_);
        if (dpy_ != nullptr) XCloseDisplay(dpy_);
    }

    Window NewWindow(Display* dpy, Window parent, int x, int y, unsigned border) {
        return XCreateSimpleWindow(dpy, parent, x, y, 60, 40, border, 0, 0);
    }

    kivxsession::XvfbServer server_;
    std::string display_;
    Display* dpy_ = nullptr;
    Window root_ = None;
    XErrorHandler hostHandler_ = nullptr;
};

TEST_F(FrameWindow, AWindowThatIsGoneFailsTheReadAndOnlyThat) {
    const Window gone = NewWindow(dpy_, root_, 0, 0, 0);
    XDestroyWindow(dpy_, gone);
    const Window live = NewWindow(dpy_, root_, 30, 20, 0);
    XSync(dpy_, False);
    kivhost::Outline outline;
    EXPECT_FALSE(kivhost::FrameOutline(dpy_, gone, outline));
    EXPECT_FALSE(kivhost::FrameOutline(dpy_, 0x1fffffff, outline));
    EXPECT_TRUE(g_hostErrors.empty());

    // An error of an earlier request, reported while the frame is read, is
    // still the host's, and so is one after the read.
    XMapWindow(dpy_, gone);
    ASSERT_TRUE(kivhost::FrameOutline(dpy_, live, outline));
    EXPECT_EQ(outline.x, 30);
    EXPECT_FALSE(outline.framed);
    XUnmapWindow(dpy_, gone);
    XSync(dpy_, False);
    ASSERT_EQ(g_hostErrors.size(), 2u);
    EXPECT_EQ(g_hostErrors[0].request_code, X_MapWindow);
    EXPECT_EQ(g_hostErrors[1].request_code, X_UnmapWindow);
    EXPECT_EQ(XSetErrorHandler(RecordHostError), RecordHostError);
}

// A manager that frames and unframes the window as fast as it can, as twm
// destroys the frame when the dialog is withdrawn: every framed read is the
// frame whole, a read that meets it gone fails, and the program never ends
// by Xlib's default handler (which a read without the trap meets within a
// few dozen reads).
TEST_F(FrameWindow, AFrameDestroyedBetweenReadsFailsTheRead) {
    XSetErrorHandler(hostHandler_);  // Xlib's default: an untrapped error ends the test
    const Window client = NewWindow(dpy_, root_, 107, 73, 0);
    XSync(dpy_, False);
    std::atomic<bool> done{false};
    std::thread manager([&] {
        Display* wm = XOpenDisplay(display_.c_str());
        if (wm == nullptr) return;
        while (!done) {
            const Window frame = NewWindow(wm, DefaultRootWindow(wm), 100, 50, 3);
            XReparentWindow(wm, client, frame, 4, 20);
            XSync(wm, False);
            XReparentWindow(wm, client, DefaultRootWindow(wm), 107, 73);
            XDestroyWindow(wm, frame);
            XSync(wm, False);
        }
        XCloseDisplay(wm);
    });
    int framed = 0, unframed = 0, failed = 0;
    for (int read = 0; read < 3000; ++read) {
        kivhost::Outline outline;
        if (!kivhost::FrameOutline(dpy_, client, outline)) {
            ++failed;
        } else if (outline.framed) {
            ++framed;
            EXPECT_EQ(outline.PlaceX(), 103);
            EXPECT_EQ(outline.PlaceY(), 53);
        } else {
            // Not checked: the window may be framed again between the two
            // requests of such a read, as at any map.
            ++unframed;
        }
    }
    done = true;
    manager.join();
    EXPECT_EQ(framed + unframed + failed, 3000);
    RecordProperty("failed_reads", failed);
}

}  // namespace
