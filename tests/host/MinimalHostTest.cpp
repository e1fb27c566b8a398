// The example hosts of the -dev package (C++, and C through the C face), run
// as a user would: Ctrl+P opens the picker, a click on a swatch shows its
// colour in the window, Ctrl+Q unloads the plug-in and quits.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <string>

#include "tests/host/DemoDriver.h"

namespace {

struct Example {
    const char* title;
    const char* path;
};

class MinimalHost : public testing::TestWithParam<Example> {};

TEST_P(MinimalHost, ItsMenuOpensThePickerAndAPickShowsTheColour) {
    kivtest::DemoSession session;
    std::string error;
    ASSERT_TRUE(session.Start("1024x600x24", error)) << error;
    kivtest::DemoDriver& host = *session.demo;
    ASSERT_TRUE(host.StartProgram({GetParam().path}));
    Window main = None, dialog = None;
    ASSERT_TRUE(host.AwaitClient(GetParam().title, main)) << host.Err();
    host.PointerAt(main, 100, 80);  // no window manager: focus follows the pointer
    ASSERT_TRUE(host.AwaitReadyForInput(main));
    const unsigned long fieldBefore = host.PixelAt(main, 8, 100);

    host.Key(XK_p, XK_Control_L);
    ASSERT_TRUE(host.AwaitClient("Color Selection", dialog)) << host.Err();
    ASSERT_TRUE(host.WaitFor("white top-left swatch drawn",
                             [&] { return host.PixelAt(dialog, 14, 14) == 0xFFFFFF; }));
    host.PointerAt(dialog, 14, 14);
    host.Click();
    ASSERT_TRUE(host.AwaitOut("picked 255 255 255\n")) << host.Out() << host.Err();
    ASSERT_TRUE(host.WaitFor("the colour field white",
                             [&] { return host.PixelAt(main, 8, 100) == 0xFFFFFF; }))
        << std::hex << fieldBefore;

    host.PointerAt(main, 100, 80);
    host.Key(XK_q, XK_Control_L);
    int status = -1;
    ASSERT_TRUE(host.AwaitExit(status)) << host.Err();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(host.Err(), "");
}

// The C face's plain functions behind the C example's Tools > Next Color:
// nothing before the first show (the dialog has no swatches yet), then the
// palette's cycle, each one a swatch the dialog shows.
TEST(MinimalHostC, NextColorWaitsForTheFirstShowThenFollowsThePalette) {
    kivtest::DemoSession session;
    std::string error;
    ASSERT_TRUE(session.Start("1024x600x24", error)) << error;
    kivtest::DemoDriver& host = *session.demo;
    // No tool tips: one posted over a swatch under the pointer while the
    // dialog is still centred over the main window would hold Xt's grab
    // when the keys come; this test is about the keys.
    const char* tips =
        std::getenv("KIV_TEST_TIPS") != nullptr ? "*toolTipEnable: True" : "*toolTipEnable: False";
    ASSERT_TRUE(host.StartProgram({KIV_C_EXAMPLE_PATH, "-xrm", tips}));
    Window main = None, dialog = None;
    ASSERT_TRUE(host.AwaitClient("minimal-host-c", main)) << host.Err();
    host.PointerAt(main, 100, 80);
    ASSERT_TRUE(host.AwaitReadyForInput(main));

    host.Key(XK_n, XK_Control_L);
    ASSERT_TRUE(host.WaitFor("the refusal", [&] {
        return host.Err() == "minimal-host-c: The color dialog has not been shown yet.\n";
    })) << host.Err();

    host.Key(XK_p, XK_Control_L);
    ASSERT_TRUE(host.AwaitClient("Color Selection", dialog)) << host.Err();
    // Motif maps a dialog centred over its parent, then the host's geometry
    // function moves it beside: until then it is under the pointer, and with
    // no window manager the keys go where the pointer is.
    const kivtest::Outline window = host.Frame(main);
    const int px = window.x + 100, py = window.y + 80;
    ASSERT_TRUE(host.WaitFor("the dialog beside the main window", [&] {
        const kivtest::Outline d = host.Frame(dialog);
        return px < d.x || px >= d.x + d.width || py < d.y || py >= d.y + d.height;
    }));
    host.PointerAt(main, 100, 80);
    const auto nextCount = [&] {
        const std::string out = host.Out();
        std::size_t count = 0;
        for (auto at = out.find("next "); at != std::string::npos; at = out.find("next ", at + 1))
            ++count;
        return count;
    };
    // With no window manager, Motif may give the dialog, whose shell takes
    // the focus explicitly, the keyboard focus some time after it is
    // mapped; a user then clicks the main window to type there again. The
    // look at the focus and the key are one step, so that the focus cannot
    // move between them, and the key is held until the example acts on it.
    ASSERT_TRUE(
        host.KeyHeldUntil(main, XK_n, XK_Control_L, "a colour", [&] { return nextCount() == 1; }))
        << host.Out() << host.KeyboardState();
    ASSERT_TRUE(
        host.KeyHeldUntil(main, XK_n, XK_Control_L, "another", [&] { return nextCount() == 2; }))
        << host.Out() << host.KeyboardState();
    const std::string out = host.Out();
    const auto first = out.find("next "), second = out.find("next ", first + 1);
    EXPECT_NE(out.substr(first, out.find('\n', first) - first),
              out.substr(second, out.find('\n', second) - second))
        << "the cycle moves on: " << out;

    int status = -1;
    ASSERT_TRUE(host.KeyHeldUntil(main, XK_q, XK_Control_L, "exit of the example",
                                  [&] { return host.Exited(status); }))
        << host.Err() << host.KeyboardState();
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, MinimalHost,
                         testing::Values(Example{"minimal-host", KIV_EXAMPLE_PATH},
                                         Example{"minimal-host-c", KIV_C_EXAMPLE_PATH}),
                         [](const testing::TestParamInfo<Example>& param) {
                             return std::string(param.index == 0 ? "Cxx" : "C");
                         });

}  // namespace
