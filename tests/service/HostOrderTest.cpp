// The library under the orders in which real hosts end things: the parent
// or the dialog destroyed, the display closed, the plug-in unloaded while
// its dialog is up (also from inside an Xt callback), and many load and
// unload cycles. In each, nothing gone is touched (the valgrind and
// sanitizer lanes run these too), the geometry is saved once per built
// dialog while the dialog still exists, and a new launch works.
#include <gtest/gtest.h>

#include <malloc.h>
#include <valgrind/valgrind.h>

#include <string>
#include <vector>

#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/internal/CColorDlg.h>
#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/KivColorSrvc.h>
#include <kivcolorsrvc/PluginSymbols.h>

#include "tests/service/HostOrder.h"
#include "xsession/XvfbServer.h"

using kivtest::Geometry;
using kivtest::LoadedPlugin;
using kivtest::XTestApp;

namespace {

using kivtest::ClosingHost;
using kivtest::FreeCells;
using kivtest::HostOrder;
using kivtest::NewParent;
using kivtest::SendWmDelete;

TEST_F(HostOrder, DestroyingTheParentSavesOnceAndUnloadTouchesNothing) {
    Widget parent = NewParent(app.Dpy(), app);
    ASSERT_TRUE(Launch(parent));
    ASSERT_TRUE(Pick(5));
    Widget shell = plugin.WidgetVar("wColorDlg_Shell");
    const std::vector<Pixmap> pixmaps = SwatchPixmaps();
    ReadWidgetWhenSaved();

    XtDestroyWidget(parent);
    app.Settle(100);
    EXPECT_EQ(Geometry().setCalls, 1);
    EXPECT_EQ(Geometry().lastSet.widget, shell);
    EXPECT_GT(savedWidth, 0) << "saved while the shell still existed";
    EXPECT_TRUE(WidgetsForgotten());
    EXPECT_EQ(kivtest::LivePixmaps(app.Dpy(), pixmaps), 32) << "a host may still show them";

    ASSERT_TRUE(plugin.Unload());
    EXPECT_EQ(Geometry().setCalls, 1) << "nothing saved again for a dialog that is gone";
    EXPECT_EQ(kivtest::LivePixmaps(app.Dpy(), pixmaps), 0) << "they go with the library";
    EXPECT_EQ(app.TakeXErrors(), 0);
}

TEST_F(HostOrder, ANewParentAfterTheOldOneWasDestroyedGetsANewDialog) {
    Widget first = NewParent(app.Dpy(), app);
    ASSERT_TRUE(Launch(first));
    XtDestroyWidget(first);
    app.Settle(50);

    Widget second = NewParent(app.Dpy(), app);
    ASSERT_TRUE(Launch(second)) << "the relaunch under the new parent shows a dialog";
    EXPECT_EQ(XtParent(plugin.WidgetVar("wColorDlg_Shell")), second);
    EXPECT_EQ(Geometry().getCalls, 2) << "the new dialog's geometry is restored too";
    ASSERT_TRUE(Pick(9));
    EXPECT_EQ(picks.picks.back().red, 220);

    ASSERT_TRUE(plugin.Unload());
    EXPECT_EQ(Geometry().setCalls, 2);
    EXPECT_EQ(app.TakeXErrors(), 0);
}

TEST_F(HostOrder, AWindowManagerCloseWithDeleteResponseDestroyThenALaunchAgain) {
    ASSERT_TRUE(Launch(app.TopLevel()));
    Widget shell = plugin.WidgetVar("wColorDlg_Shell");
    unsigned char response = 0;
    XtVaGetValues(shell, XmNdeleteResponse, &response, nullptr);
    ASSERT_EQ(response, XmDESTROY) << "the host's resources reach the dialog shell";

    SendWmDelete(app.Dpy(), shell);
    ASSERT_TRUE(app.PumpUntil([&] { return WidgetsForgotten(); }));
    EXPECT_EQ(Geometry().setCalls, 1);

    ASSERT_EQ(host.Service()->LaunchColorPicker(&picks), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(plugin.WidgetVar("wColorDlg_Shell")); }));
    ASSERT_TRUE(Pick(0));
    EXPECT_EQ(picks.picks.back().red, 255);
    EXPECT_EQ(app.TakeXErrors(), 0);
}

TEST_F(HostOrder, ClosingTheDisplayFirstSavesOnceWhileItIsOpenThenUnloadTouchesNothing) {
    ClosingHost closing;
    ASSERT_NE(closing.dpy, nullptr);
    ASSERT_TRUE(Launch(NewParent(closing.dpy, closing.input), closing.input));
    ASSERT_TRUE(Pick(2, closing.input));
    ReadWidgetWhenSaved();

    closing.Close();
    EXPECT_EQ(Geometry().setCalls, 1);
    EXPECT_GT(savedWidth, 0);
    EXPECT_TRUE(WidgetsForgotten());

    ASSERT_TRUE(plugin.Unload());
    EXPECT_EQ(Geometry().setCalls, 1);
}

// The library stays loaded and goes at process exit, after the display; the
// memory checkers watch its static destructors.
TEST_F(HostOrder, ClosingTheDisplayThenEndingTheProcess) {
    ClosingHost closing;
    ASSERT_NE(closing.dpy, nullptr);
    ASSERT_TRUE(Launch(NewParent(closing.dpy, closing.input), closing.input));
    closing.Close();
    EXPECT_EQ(Geometry().setCalls, 1);
    EXPECT_TRUE(WidgetsForgotten());
}

TEST_F(HostOrder, UnloadingWhileShownTakesTheDialogAlongAndTheHostRunsOn) {
    ASSERT_TRUE(Launch(app.TopLevel()));
    const Window dialogWindow = XtWindow(plugin.WidgetVar("wColorDlg_Shell"));
    const std::vector<Pixmap> pixmaps = SwatchPixmaps();
    ASSERT_EQ(kivtest::LivePixmaps(app.Dpy(), pixmaps), 32);

    ASSERT_TRUE(plugin.Unload());
    EXPECT_EQ(Geometry().setCalls, 1);
    EXPECT_FALSE(kivtest::WindowExists(app.Dpy(), dialogWindow));
    EXPECT_EQ(kivtest::LivePixmaps(app.Dpy(), pixmaps), 0);
    // Exposures and input keep coming to the host; none reaches the dialog.
    XClearArea(app.Dpy(), XtWindow(app.TopLevel()), 0, 0, 0, 0, True);
    app.ClickAt(5, 5);
    app.Settle(100);
    EXPECT_EQ(app.TakeXErrors(), 0);

    // Switched on again.
    ASSERT_TRUE(plugin.Load());
    ASSERT_TRUE(Launch(app.TopLevel()));
    ASSERT_TRUE(Pick(31));
    EXPECT_EQ(picks.picks.back().blue, 79);
}

void UnloadFromCallback(Widget, XtPointer clientData, XtPointer) {
    EXPECT_TRUE(static_cast<LoadedPlugin*>(clientData)->Unload());
}

TEST_F(HostOrder, UnloadingFromInsideAnXtCallback) {
    ASSERT_TRUE(Launch(app.TopLevel()));
    Widget menuShell = NewParent(app.Dpy(), app);
    Widget switchOff = XmCreatePushButton(menuShell, const_cast<char*>("switchOff"), nullptr, 0);
    XtManageChild(switchOff);
    XtAddCallback(switchOff, XmNactivateCallback, UnloadFromCallback, &plugin);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(switchOff); }));
    const Window dialogWindow = XtWindow(plugin.WidgetVar("wColorDlg_Shell"));

    // Xt defers the destruction to the end of this dispatch, by which time
    // the library's code is gone.
    app.Click(switchOff);
    ASSERT_TRUE(app.PumpUntil([&] { return !plugin.Loaded(); }));
    app.Settle(100);
    EXPECT_FALSE(kivtest::WindowExists(app.Dpy(), dialogWindow));
    EXPECT_EQ(Geometry().setCalls, 1);
    EXPECT_EQ(app.TakeXErrors(), 0);

    ASSERT_TRUE(plugin.Load());
    ASSERT_TRUE(Launch(app.TopLevel()));
    ASSERT_TRUE(Pick(3));
}

// Load, launch under a new shell, click, unload, destroy the shell: the
// heap and the server's windows and pixmaps end where they started.
TEST_F(HostOrder, LoadLaunchClickUnloadCyclesLeaveHeapAndServerFlat) {
    // Enough cycles that Motif's and Xlib's step-wise growth (a buffer
    // doubled now and then) averages out of the figure.
    constexpr int kWarmUp = 10;
    constexpr int kCycles = 60;
    ASSERT_TRUE(plugin.Unload());
    size_t heapAfterWarmUp = 0;
    int windowsAfterWarmUp = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        ASSERT_TRUE(plugin.Load());
        Widget parent = NewParent(app.Dpy(), app);
        ASSERT_TRUE(Launch(parent)) << "cycle " << cycle;
        ASSERT_TRUE(Pick(cycle % 32)) << "cycle " << cycle;
        const std::vector<Pixmap> pixmaps = SwatchPixmaps();
        ASSERT_TRUE(plugin.Unload());
        XtDestroyWidget(parent);
        // Everything the server has sent is handled before the heap is
        // read: what a busy machine leaves queued must not count.
        app.Pump();
        app.Pump();
        ASSERT_EQ(kivtest::LivePixmaps(app.Dpy(), pixmaps), 0) << "cycle " << cycle;
        picks.picks.clear();
        host.services.clear();
        if (cycle + 1 == kWarmUp) {
            heapAfterWarmUp = mallinfo2().uordblks;
            windowsAfterWarmUp = kivtest::WindowCount(app.Dpy(), DefaultRootWindow(app.Dpy()));
        }
    }
    EXPECT_EQ(kivtest::WindowCount(app.Dpy(), DefaultRootWindow(app.Dpy())), windowsAfterWarmUp);
    // The allocator's own figures mean nothing under valgrind or ASan.
    const size_t heap = mallinfo2().uordblks;
    if (!RUNNING_ON_VALGRIND && heap != 0) {
        const double perCycle = (static_cast<double>(heap) - heapAfterWarmUp) / (kCycles - kWarmUp);
        RecordProperty("heap_bytes_per_cycle", std::to_string(perCycle));
        // What remains is Motif's own: it keeps 32 bytes for every push
        // button ever created (its saved class translations).
        EXPECT_LT(perCycle, 2048.0) << "heap grows by " << perCycle << " bytes per cycle";
    }
    EXPECT_EQ(app.TakeXErrors(), 0);
}

// A host that shows a picked and a queried swatch on labels of its own keeps
// them through a window manager close (XmDESTROY) and its own exposures; the
// reopened dialog shows the very same pixmaps, and the dialog object's
// queries build it again after the destroy.
TEST_F(HostOrder, PixmapsAHostHoldsOutliveTheDialogAndComeBackOnReopen) {
    ASSERT_TRUE(Launch(app.TopLevel()));
    ASSERT_TRUE(Pick(5));
    const Pixmap picked =
        kivtest::LabelPixmapOf(kivtest::SwatchOf(plugin.WidgetVar("wColorDlg_PaletteForm"), 5));
    auto* nearest =
        plugin.Symbol<int(NColorTypes::sRGBCOLOR&, unsigned long&)>(NKivSymbols::kGetColorPixmap);
    NColorTypes::sRGBCOLOR crimson;
    crimson(221, 21, 61);
    unsigned long queried = 0;
    ASSERT_EQ(nearest(crimson, queried), 0);
    const std::vector<Pixmap> before = SwatchPixmaps();

    // The host's own window, beside the dialog rather than under it.
    Widget hostShell = XtVaAppCreateShell("holder", "Holder", topLevelShellWidgetClass, app.Dpy(),
                                          XtNx, 400, XtNy, 300, nullptr);
    Widget row = XtVaCreateManagedWidget("row", xmRowColumnWidgetClass, hostShell, nullptr);
    Widget labels[2];
    const Pixmap held[2] = {picked, queried};
    for (int i = 0; i < 2; ++i)
        labels[i] = XtVaCreateManagedWidget("held", xmLabelWidgetClass, row, XmNlabelType, XmPIXMAP,
                                            XmNlabelPixmap, held[i], nullptr);
    XtRealizeWidget(hostShell);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(labels[1]); }));

    SendWmDelete(app.Dpy(), plugin.WidgetVar("wColorDlg_Shell"));
    ASSERT_TRUE(app.PumpUntil([&] { return WidgetsForgotten(); }));
    for (Widget label : labels) XClearArea(app.Dpy(), XtWindow(label), 0, 0, 0, 0, True);
    app.Settle(100);
    EXPECT_EQ(app.TakeXErrors(), 0) << "the host's labels still draw their pixmaps";
    EXPECT_EQ(kivtest::PixelAtCenter(app.Dpy(), labels[0]), kivtest::Rgb(189, 183, 107));
    EXPECT_EQ(kivtest::PixelAtCenter(app.Dpy(), labels[1]), kivtest::Rgb(220, 20, 60));

    // The dialog object's query builds the dialog again, on the same pixmaps.
    auto* dialog = plugin.Symbol<NSimpleColorDlg::IColorDlg*()>(NKivSymbols::kColorDlgInstance)();
    dialog->Parent(app.TopLevel());
    NSimpleColorDlg::uCOLOR color{220, 20, 60, 0};
    ASSERT_EQ(dialog->GetColorPixmap(color), 0);
    EXPECT_NE(plugin.WidgetVar("wColorDlg_Shell"), nullptr);
    EXPECT_EQ(color.pixmap, queried);
    EXPECT_EQ(SwatchPixmaps(), before) << "no second creation";

    ASSERT_EQ(host.Service()->LaunchColorPicker(&picks), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(plugin.WidgetVar("wColorDlg_Shell")); }));
    ASSERT_TRUE(Pick(5));
    EXPECT_EQ(app.TakeXErrors(), 0);

    XtDestroyWidget(hostShell);
    ASSERT_TRUE(plugin.Unload());
    EXPECT_EQ(kivtest::LivePixmaps(app.Dpy(), before), 0) << "they go with the library";
}

// On an 8-bit PseudoColor server the swatches' colormap cells go back with
// the library: load, show and unload cycles leave the free count as it was.
TEST_F(HostOrder, ColormapCellsGoBackWithTheLibraryOnPseudoColor) {
    kivxsession::XvfbServer server;
    std::string error;
    const std::string display = server.Start(error, "640x480x8");
    ASSERT_FALSE(display.empty()) << error;
    XtAppContext context = XtCreateApplicationContext();
    int argc = 1;
    char name[] = "pseudo";
    char* argv[] = {name, nullptr};
    Display* dpy =
        XtOpenDisplay(context, display.c_str(), "pseudo", "Pseudo", nullptr, 0, &argc, argv);
    ASSERT_NE(dpy, nullptr);
    kivxsession::XtInput input(context, dpy);
    // A host with Motif widgets up holds Motif's default colors already.
    Widget parent = NewParent(dpy, input);
    Widget button = XmCreatePushButton(parent, const_cast<char*>("hostButton"), nullptr, 0);
    XtManageChild(button);
    ASSERT_TRUE(input.PumpUntil([&] { return input.IsOnScreen(button); }));
    ASSERT_TRUE(plugin.Unload());
    const int freeAtStart = FreeCells(dpy);
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_TRUE(plugin.Load());
        ASSERT_TRUE(Launch(parent, input)) << cycle;
        ASSERT_LT(FreeCells(dpy), freeAtStart) << "the swatches took cells";
        ASSERT_TRUE(plugin.Unload());
        input.Settle(50);
        EXPECT_EQ(FreeCells(dpy), freeAtStart) << "cycle " << cycle;
    }
    XtDestroyApplicationContext(context);
}

}  // namespace
