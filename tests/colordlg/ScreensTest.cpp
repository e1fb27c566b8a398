// The dialog on displays beyond one default 24-bit screen: a parent on the
// display's other screen (of the same or another depth), a host shell with
// a visual of its own (ARGB, DirectColor, and TrueColor or GrayScale on an
// 8-bit server), 16-bit and 8-bit servers, full 8-bit colormaps. Each case runs on a server of
// its own and keeps Xlib's default error handler, so that any X error ends
// the process, as it would end a host. Every swatch must show the pixel the
// colormap gives for its color, and every click must pick it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <X11/Shell.h>
#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/ColorDlg.h>

#include "tests/support/DialogWidgets.h"
#include "tests/support/Palette.h"
#include "tests/support/Recorders.h"
#include "xsession/XtApplication.h"
#include "xsession/XtInput.h"
#include "xsession/XvfbServer.h"

namespace {

struct ScreenCase {
    const char* name;
    std::vector<std::string> screens;
    int displayScreen;  // the screen in the display name (":N.s")
    int shellScreen;    // the screen the host's shell is on
    int shellDepth;     // with shellClass: the host's shell uses a visual of its own
    int shellClass;     // (TrueColor, DirectColor, GrayScale...); 0: the default one
    int freeCells;      // on PseudoColor: the colormap filled up to these (-1: as it is)
};

const ScreenCase kCases[] = {
    {"ShellOnTheSecondScreen", {"640x480x24", "640x480x24"}, 0, 1, 0, 0, -1},
    {"ShellOnTheFirstScreenOfDisplayDotOne", {"640x480x24", "640x480x24"}, 1, 0, 0, 0, -1},
    {"ShellOnASecondScreenOfOtherDepth", {"640x480x24", "640x480x16"}, 0, 1, 0, 0, -1},
    {"ShellWithAnArgbVisual", {"640x480x24"}, 0, 0, 32, TrueColor, -1},
    {"ShellWithADirectColorVisual", {"640x480x24"}, 0, 0, 24, DirectColor, -1},
    {"Depth8ShellWithATrueColorVisual", {"640x480x8"}, 0, 0, 8, TrueColor, -1},
    {"Depth8ShellWithAGrayScaleVisual", {"640x480x8"}, 0, 0, 8, GrayScale, -1},
    {"Depth16", {"640x480x16"}, 0, 0, 0, 0, -1},
    {"Depth8PseudoColor", {"640x480x8"}, 0, 0, 0, 0, -1},
    {"Depth8WithFiveCellsFree", {"640x480x8"}, 0, 0, 0, 0, 5},
    {"Depth8WithTheColormapFull", {"640x480x8"}, 0, 0, 0, 0, 0},
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class Screens : public testing::TestWithParam<ScreenCase> {
  protected:
    void SetUp() override {
        const ScreenCase& c = GetParam();
        std::string error;
        const std::string display = server_.Start(error, c.screens);
        ASSERT_FALSE(display.empty()) << error;
        const std::string screenName = display + "." + std::to_string(c.displayScreen);
        dpy_ = kivxsession::OpenXtDisplay(app_, screenName.c_str(), "kivscreens", "KivScreens");
        ASSERT_NE(dpy_, nullptr) << screenName;
        Screen* screen = ScreenOfDisplay(dpy_, c.shellScreen);
        Arg args[6];
        Cardinal n = 0;
        XtSetArg(args[n], XmNscreen, screen), ++n;
        XtSetArg(args[n], XmNwidth, 200), ++n;
        XtSetArg(args[n], XmNheight, 100), ++n;
        if (c.shellClass != 0) {
            XVisualInfo info;
            ASSERT_TRUE(XMatchVisualInfo(dpy_, c.shellScreen, c.shellDepth, c.shellClass, &info))
                << "no such visual";
            const Colormap colormap =
                XCreateColormap(dpy_, RootWindowOfScreen(screen), info.visual, AllocNone);
            XtSetArg(args[n], XmNvisual, info.visual), ++n;
            XtSetArg(args[n], XmNdepth, c.shellDepth), ++n;
            XtSetArg(args[n], XmNcolormap, colormap), ++n;
        }
        top_ = XtAppCreateShell("kivscreens", "KivScreens", applicationShellWidgetClass, dpy_, args,
                                n);
        XtRealizeWidget(top_);
        input_ = kivxsession::XtInput(app_, dpy_);
        ASSERT_TRUE(input_.PumpUntil([&] { return input_.IsOnScreen(top_); }));
    }

    // Takes the default colormap's free cells, as other programs on an
    // 8-bit display do, leaving `left` of them; they hold a dark grey.
    void FillColormap(int left) {
        const Colormap colormap = DefaultColormap(dpy_, GetParam().shellScreen);
        std::vector<unsigned long> taken;
        unsigned long pixel = 0;
        while (XAllocColorCells(dpy_, colormap, False, nullptr, 0, &pixel, 1))
            taken.push_back(pixel);
        for (int i = 0; i < left && !taken.empty(); ++i) {
            XFreeColors(dpy_, colormap, &taken.back(), 1, 0);
            taken.pop_back();
        }
        for (unsigned long p : taken) {
            XColor grey{p, 0x3000, 0x3000, 0x3000, DoRed | DoGreen | DoBlue, 0};
            XStoreColor(dpy_, colormap, &grey);
        }
        XSync(dpy_, False);
    }

    // The pixel the swatch's colormap gives for palette color `index`.
    unsigned long ExpectedPixel(Widget swatch, int index) {
        Colormap colormap = None;
        XtVaGetValues(swatch, XmNcolormap, &colormap, nullptr);
        XColor color{};
        color.red = static_cast<unsigned short>(kivtest::kPalette[index].red * 257);
        color.green = static_cast<unsigned short>(kivtest::kPalette[index].green * 257);
        color.blue = static_cast<unsigned short>(kivtest::kPalette[index].blue * 257);
        if (!XAllocColor(dpy_, colormap, &color)) return ~0ul;
        XFreeColors(dpy_, colormap, &color.pixel, 1, 0);
        return color.pixel;
    }

    kivxsession::XvfbServer server_;
    XtAppContext app_ = nullptr;
    Display* dpy_ = nullptr;
    Widget top_ = nullptr;
    kivxsession::XtInput input_;
};

TEST_P(Screens, EverySwatchShowsItsColorAndPicksIt) {
    const bool exact = GetParam().freeCells < 0;
    if (!exact) FillColormap(GetParam().freeCells);
    kivtest::BtnClickRecorder listener;
    ASSERT_EQ(ColorDlg_ShowDialog(top_, &listener), 0);
    ASSERT_TRUE(input_.PumpUntil([&] { return input_.IsOnScreen(wColorDlg_Shell); }));
    input_.Settle(100);  // the expose events drawn

    const std::vector<Widget> swatches = kivtest::Children(wColorDlg_PaletteForm);
    ASSERT_EQ(swatches.size(), 32u);
    Dimension width0 = 0, height0 = 0;
    XtVaGetValues(swatches[0], XmNwidth, &width0, XmNheight, &height0, nullptr);
    for (int i = 0; i < 32; ++i) {
        EXPECT_NE(kivtest::LabelPixmapOf(swatches[i]), XmUNSPECIFIED_PIXMAP) << i;
        Dimension width = 0, height = 0;
        XtVaGetValues(swatches[i], XmNwidth, &width, XmNheight, &height, nullptr);
        EXPECT_EQ(width, width0) << i;
        EXPECT_EQ(height, height0) << i;
        // A full colormap gives the closest cell it has: the swatch shows
        // some pixel, which is all that can be said.
        if (exact) {
            EXPECT_EQ(kivtest::PixelAtCenter(dpy_, swatches[i]), ExpectedPixel(swatches[i], i))
                << "swatch " << i;
        }
    }
    for (int i = 0; i < 32; ++i) {
        input_.Click(swatches[i]);
        ASSERT_TRUE(input_.PumpUntil([&] { return listener.clicks.size() == size_t(i + 1); }))
            << "swatch " << i;
        EXPECT_TRUE(kivtest::SameColor(listener.clicks[i].color, kivtest::kPalette[i])) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, Screens, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ScreenCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
