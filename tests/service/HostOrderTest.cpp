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

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/Protocols.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/CColorDlg.h>
#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/KivColorSrvc.h>
#include <kivcolorsrvc/PluginSymbols.h>

#include "DialogWidgets.h"
#include "FakePluginHost.h"
#include "LoadedPlugin.h"
#include "GeometryRecorder.h"
#include "Recorders.h"
#include "XTestApp.h"
#include "XvfbServer.h"

using kivtest::Geometry;
using kivtest::LoadedPlugin;
using kivtest::XTestApp;

namespace {

// A realized top-level shell of the host's, on `dpy`, to build the dialog under.
Widget NewParent(Display* dpy, kivxsession::XtInput& input) {
    Widget shell = XtVaAppCreateShell("parent", "Parent", topLevelShellWidgetClass, dpy, XtNwidth,
                                      120, XtNheight, 60, XtNx, 0, XtNy, 0, nullptr);
    XtRealizeWidget(shell);
    input.PumpUntil([&] { return input.IsOnScreen(shell); });
    return shell;
}

class HostOrder : public testing::Test {
  protected:
    void SetUp() override {
        Geometry().Reset();
        ASSERT_TRUE(plugin.Load());
    }

    // Initialises the plug-in with `parent` as the menu service's widget and
    // launches the picker; true once the dialog is on screen.
    bool Launch(Widget parent, kivxsession::XtInput& input) {
        host.menu.parent = parent;
        if (plugin.Init(&host) != 0 || host.Service() == nullptr) return false;
        if (host.Service()->LaunchColorPicker(&picks) != 0) return false;
        return input.PumpUntil(
            [&] { return input.IsOnScreen(plugin.WidgetVar("wColorDlg_Shell")); });
    }
    bool Launch(Widget parent) { return Launch(parent, app); }

    // Clicks swatch `index` and waits for its color to arrive.
    bool Pick(int index, kivxsession::XtInput& input) {
        const size_t before = picks.picks.size();
        Widget swatch = kivtest::SwatchOf(plugin.WidgetVar("wColorDlg_PaletteForm"), index);
        if (swatch == nullptr) return false;
        input.Click(swatch);
        return input.PumpUntil([&] { return picks.picks.size() > before; });
    }
    bool Pick(int index) { return Pick(index, app); }

    std::vector<Pixmap> SwatchPixmaps() {
        std::vector<Pixmap> pixmaps;
        for (Widget w : kivtest::Children(plugin.WidgetVar("wColorDlg_PaletteForm")))
            pixmaps.push_back(kivtest::LabelPixmapOf(w));
        return pixmaps;
    }

    // Reads the saved widget as the demo host does, so that a widget that is
    // gone shows in the memory checkers.
    void ReadWidgetWhenSaved() {
        Geometry().onSet = [this] {
            Dimension width = 0;
            XtVaGetValues(Geometry().lastSet.widget, XtNwidth, &width, nullptr);
            savedWidth = width;
        };
    }

    bool WidgetsForgotten() {
        return plugin.WidgetVar("wColorDlg_Shell") == nullptr &&
               plugin.WidgetVar("wColorDlg_MainForm") == nullptr &&
               plugin.WidgetVar("wColorDlg_PaletteForm") == nullptr;
    }

    XTestApp& app = XTestApp::Get({"*deleteResponse: destroy"});
    LoadedPlugin plugin{KIV_PLUGIN_PATH};
    kivtest::FakePluginHost host;
    kivtest::PickRecorder picks;
    int savedWidth = 0;
};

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

    // What a window manager sends when the user closes the window.
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = XtWindow(shell);
    close.xclient.message_type = XmInternAtom(app.Dpy(), const_cast<char*>("WM_PROTOCOLS"), False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = XmInternAtom(app.Dpy(), const_cast<char*>("WM_DELETE_WINDOW"), False);
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(app.Dpy(), XtWindow(shell), False, NoEventMask, &close);
    ASSERT_TRUE(app.PumpUntil([&] { return WidgetsForgotten(); }));
    EXPECT_EQ(Geometry().setCalls, 1);

    ASSERT_EQ(host.Service()->LaunchColorPicker(&picks), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(plugin.WidgetVar("wColorDlg_Shell")); }));
    ASSERT_TRUE(Pick(0));
    EXPECT_EQ(picks.picks.back().red, 255);
    EXPECT_EQ(app.TakeXErrors(), 0);
}

// A host with a display of its own that it closes before it unloads.
class ClosingHost {
  public:
    ClosingHost() {
        context = XtCreateApplicationContext();
        int argc = 1;
        char name[] = "closing";
        char* argv[] = {name, nullptr};
        dpy = XtOpenDisplay(context, nullptr, "closing", "Closing", nullptr, 0, &argc, argv);
        input = kivxsession::XtInput(context, dpy);
    }
    void Close() { XtDestroyApplicationContext(context); }

    XtAppContext context = nullptr;
    Display* dpy = nullptr;
    kivxsession::XtInput input;
};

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

// What a window manager sends when the user closes the window.
void SendWmDelete(Display* dpy, Widget shell) {
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = XtWindow(shell);
    close.xclient.message_type = XmInternAtom(dpy, const_cast<char*>("WM_PROTOCOLS"), False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = XmInternAtom(dpy, const_cast<char*>("WM_DELETE_WINDOW"), False);
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, XtWindow(shell), False, NoEventMask, &close);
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

// The free cells of a display's default colormap: taken one by one until
// none is left, then given back.
int FreeCells(Display* dpy) {
    const Colormap colormap = DefaultColormap(dpy, DefaultScreen(dpy));
    std::vector<unsigned long> taken;
    unsigned long pixel = 0;
    while (XAllocColorCells(dpy, colormap, False, nullptr, 0, &pixel, 1)) taken.push_back(pixel);
    if (!taken.empty()) XFreeColors(dpy, colormap, taken.data(), static_cast<int>(taken.size()), 0);
    XSync(dpy, False);
    return static_cast<int>(taken.size());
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
