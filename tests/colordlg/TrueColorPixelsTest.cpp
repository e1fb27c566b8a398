// The dialog's TrueColor pixels composed in the client against the X
// server's: an oracle that does what the server does entry by entry (the
// channel's whole ramp searched), and the AllocColor answers of real
// servers (Xvfb at depths 15, 16, 24 and 30, Xvnc at 16 and 24, Xephyr at
// 16) for every 8-bit value of every channel and random colours.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "colordlg/TrueColorPixels.h"
#include "xsession/ChildProcess.h"
#include "xsession/DisplayServer.h"
#include "xsession/XvfbServer.h"

namespace {

// The ramp of a channel `width` bits wide, as the server initialises it.
std::vector<unsigned long> ServerRamp(int width, int bitsPerRgb) {
    const unsigned long top = (1ul << width) - 1, limit = (1ul << bitsPerRgb) - 1;
    std::vector<unsigned long> ramp(top + 1);
    for (unsigned long i = 0; i <= top; ++i)
        ramp[i] = (((i * 65535) / top) >> (16 - bitsPerRgb)) * 65535 / limit;
    return ramp;
}

// The nearest entry to the component as the server reduces it; the first
// of equals.
unsigned long ServerChannel(const std::vector<unsigned long>& ramp, unsigned component,
                            int bitsPerRgb) {
    const unsigned long limit = (1ul << bitsPerRgb) - 1;
    const long long wanted =
        static_cast<long long>(((component >> (16 - bitsPerRgb)) * 65535) / limit);
    unsigned long best = 0;
    unsigned long long bestSquare = ULLONG_MAX;
    for (unsigned long i = 0; i < ramp.size(); ++i) {
        const long long d = static_cast<long long>(ramp[i]) - wanted;
        const unsigned long long square = static_cast<unsigned long long>(d * d);
        if (square < bestSquare) {
            best = i;
            bestSquare = square;
        }
    }
    return best;
}

TEST(TrueColorPixels, EveryChannelWidthGivesTheServersValue) {
    for (int bits : {6, 8, 10, 16}) {
        for (int width = 1; width <= 16; ++width) {
            const std::vector<unsigned long> ramp = ServerRamp(width, bits);
            // Every component where the ramp is short, a spread elsewhere;
            // always the palette's own (8-bit values, scaled).
            std::vector<unsigned> components;
            const unsigned step = width <= 6 ? 1 : (width <= 10 ? 61 : 1021);
            for (unsigned c = 0; c <= 65535; c += step) components.push_back(c);
            for (unsigned v = 0; v <= 255; ++v) components.push_back(v * 257);
            components.push_back(65535);
            int wrong = 0;
            for (unsigned c : components) {
                const unsigned long want = ServerChannel(ramp, c, bits);
                const unsigned long got = NColorDlg::ChannelValue(c, width, bits);
                if (got != want && wrong++ == 0)
                    ADD_FAILURE() << "width " << width << ", " << bits
                                  << " bits per RGB, component " << c << ": " << got
                                  << ", the server's " << want;
            }
            EXPECT_EQ(wrong, 0) << "width " << width << ", " << bits << " bits per RGB";
        }
    }
}

// Every 8-bit value of every channel, and random colours, composed as the
// server answers them.
void ExpectTheServersPixels(const std::string& name) {
    Display* dpy = XOpenDisplay(name.c_str());
    ASSERT_NE(dpy, nullptr) << name;
    Visual* visual = DefaultVisual(dpy, DefaultScreen(dpy));
    const int depth = DefaultDepth(dpy, DefaultScreen(dpy));
    ASSERT_TRUE(NColorDlg::ComposableTrueColor(visual, depth)) << "depth " << depth;
    Colormap colormap = DefaultColormap(dpy, DefaultScreen(dpy));
    std::mt19937 random(depth);
    int wrong = 0;
    for (int n = 0; n < 768 + 500; ++n) {
        XColor color{};
        if (n < 768) {
            const unsigned short c = static_cast<unsigned short>((n % 256) * 257);
            (n / 256 == 0 ? color.red : n / 256 == 1 ? color.green : color.blue) = c;
        } else {
            color.red = static_cast<unsigned short>(random());
            color.green = static_cast<unsigned short>(random());
            color.blue = static_cast<unsigned short>(random());
        }
        const unsigned long composed =
            NColorDlg::ComposePixel(visual, color.red, color.green, color.blue);
        ASSERT_NE(XAllocColor(dpy, colormap, &color), 0);
        if (composed != color.pixel && wrong++ == 0)
            ADD_FAILURE() << "depth " << depth << ": " << std::hex << composed << " composed, "
                          << color.pixel << " from the server";
    }
    EXPECT_EQ(wrong, 0) << name << ", depth " << depth;
    XCloseDisplay(dpy);
}

TEST(TrueColorPixels, XvfbAnswersWhatIsComposedAtEveryDepth) {
    for (const char* screen : {"320x240x15", "320x240x16", "320x240x24", "320x240x30"}) {
        kivxsession::XvfbServer server;
        std::string error;
        const std::string name = server.Start(error, screen);
        ASSERT_FALSE(name.empty()) << error;
        ExpectTheServersPixels(name);
    }
}

TEST(TrueColorPixels, XvncAnswersWhatIsComposed) {
    for (const char* depth : {"16", "24"}) {
        kivxsession::ChildProcess server;
        const std::string name = kivxsession::StartDisplayServer(
            server, {"Xvnc", "-geometry", "320x240", "-depth", depth, "-nolisten", "tcp",
                     "-SecurityTypes", "None", "-rfbport", "-1"});
        if (name.empty()) GTEST_SKIP() << "no Xvnc here (tigervnc-standalone-server)";
        ExpectTheServersPixels(name);
    }
}

TEST(TrueColorPixels, XephyrAnswersWhatIsComposed) {
    kivxsession::NestedServer server;
    std::string error;
    const std::string name =
        server.Start("640x480x24", {"Xephyr", "-screen", "320x240x16", "-nolisten", "tcp"}, error);
    ASSERT_TRUE(!name.empty() || error.empty()) << error;
    if (name.empty()) GTEST_SKIP() << "no Xephyr here (xserver-xephyr)";
    ExpectTheServersPixels(name);
}

}  // namespace
