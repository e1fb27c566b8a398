// The swatch pixels composed on 16-bit TrueColor, met by a server that
// answers AllocColor otherwise (a proxy rewriting each reply's pixel): the
// swatches on screen and every pixmap handed out end with the server's
// pixels, with no X error; a later build on that display asks for its
// pixels with one wait, so its pixmaps are right when the show returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/ColorDlg.h>

#include "tests/support/DialogWidgets.h"
#include "tests/support/Palette.h"
#include "tests/support/Recorders.h"
#include "tests/support/RewritingProxy.h"
#include "xsession/XtApplication.h"
#include "xsession/XtInput.h"
#include "xsession/XvfbServer.h"

namespace {

int g_errors = 0;

int CountError(Display*, XErrorEvent*) {
    ++g_errors;
    return 0;
}

unsigned long PixmapPixel(Display* dpy, Pixmap pixmap) {
    XImage* image = XGetImage(dpy, pixmap, 10, 10, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

class PixelConfirmation : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        const std::string server = server_.Start(error, {"640x480x16", "640x480x16"});
        ASSERT_FALSE(server.empty()) << error;
        // One bit of blue the other way: a server whose rounding differs.
        const std::string proxied = proxy_.Start(
            server, [](std::uint32_t pixel) { return pixel ^ 1u; }, error);
        ASSERT_FALSE(proxied.empty()) << error;
        dpy_ = kivxsession::OpenXtDisplay(app_, proxied.c_str(), "kivconfirm", "KivConfirm");
        ASSERT_NE(dpy_, nullptr);
        XSetErrorHandler(CountError);
        input_ = kivxsession::XtInput(app_, dpy_);
    }

    Widget Shell(int screen) {
        Arg args[3];
        Cardinal n = 0;
        XtSetArg(args[n], XmNscreen, ScreenOfDisplay(dpy_, screen)), ++n;
        XtSetArg(args[n], XmNwidth, 200), ++n;
        XtSetArg(args[n], XmNheight, 100), ++n;
        Widget top = XtAppCreateShell("kivconfirm", "KivConfirm", applicationShellWidgetClass, dpy_,
                                      args, n);
        XtRealizeWidget(top);
        EXPECT_TRUE(input_.PumpUntil([&] { return input_.IsOnScreen(top); }));
        return top;
    }

    // What the server, as the client sees it, answers for palette colour i.
    unsigned long ServerPixel(int screen, int i) {
        XColor color{};
        color.red = static_cast<unsigned short>(kivtest::kPalette[i].red * 257);
        color.green = static_cast<unsigned short>(kivtest::kPalette[i].green * 257);
        color.blue = static_cast<unsigned short>(kivtest::kPalette[i].blue * 257);
        XAllocColor(dpy_, DefaultColormap(dpy_, screen), &color);
        return color.pixel;
    }

    kivxsession::XvfbServer server_;
    kivtest::RewritingProxy proxy_;
    XtAppContext app_ = nullptr;
    Display* dpy_ = nullptr;
    kivxsession::XtInput input_;
};

TEST_F(PixelConfirmation, TheServersPixelsWinOnScreenAndInEveryPixmap) {
    Widget top = Shell(0);
    kivtest::BtnClickRecorder listener;
    ASSERT_EQ(ColorDlg_ShowDialog(top, &listener), 0);
    const std::vector<Widget> swatches = kivtest::Children(wColorDlg_PaletteForm);
    ASSERT_EQ(swatches.size(), 32u);
    std::vector<unsigned long> want;
    for (int i = 0; i < 32; ++i) want.push_back(ServerPixel(0, i));
    ASSERT_TRUE(input_.PumpUntil([&] {
        for (int i = 0; i < 32; ++i)
            if (!input_.IsOnScreen(wColorDlg_Shell) ||
                kivtest::PixelAtCenter(dpy_, swatches[i]) != want[i])
                return false;
        return true;
    })) << "the swatches on screen";
    for (int i = 0; i < 32; ++i) {
        NColorTypes::sRGBCOLOR color = kivtest::kPalette[i];
        unsigned long pixmap = 0;
        ASSERT_EQ(ColorDlg_GetColorPixmap(color, pixmap), 0);
        EXPECT_EQ(PixmapPixel(dpy_, pixmap), want[i]) << "handed-out pixmap " << i;
    }
    input_.Click(swatches[5]);
    ASSERT_TRUE(input_.PumpUntil([&] { return listener.clicks.size() == 1; }));
    EXPECT_EQ(PixmapPixel(dpy_, listener.clicks[0].pixmap), want[5]) << "the click's pixmap";
    EXPECT_EQ(g_errors, 0);

    // The display's server was found composing otherwise: a build for the
    // other screen asks with one wait, its pixmaps right as the show returns.
    XtDestroyWidget(top);
    input_.Settle(100);
    Widget other = Shell(1);
    ASSERT_EQ(ColorDlg_ShowDialog(other, &listener), 0);
    for (int i = 0; i < 32; ++i) {
        const Pixmap pixmap = kivtest::LabelPixmapOf(kivtest::SwatchOf(wColorDlg_PaletteForm, i));
        EXPECT_EQ(PixmapPixel(dpy_, pixmap), ServerPixel(1, i)) << "swatch " << i;
    }
    EXPECT_EQ(g_errors, 0);
}

}  // namespace
