// Long runs of what a session does many times: showing and hiding, clicking
// every swatch, and switching the plug-in off and on. Each prints its
// figures (docs/reliability.md quotes them) and checks that nothing piles
// up: no lost or extra pick, no X error, a flat heap and a flat window tree.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <vector>

#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include <kivcolorsrvc/KivColorSrvc.h>
#include <kivcolorsrvc/PluginSymbols.h>

#include "tests/support/DialogWidgets.h"
#include "tests/support/FakePluginHost.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/Palette.h"
#include "tests/support/GeometryRecorder.h"
#include "tests/support/Recorders.h"
#include "tests/support/XTestApp.h"

using kivtest::LoadedPlugin;
using kivtest::XTestApp;

namespace {

// Repeats one session action many times on a live display and compares heap and window counts
// taken after a warm-up with those at the end, so that first-time allocations do not count as
// growth. The fixture loads the plug-in, and Launch initialises it and waits for the dialog before
// a loop starts. Picks collect in a recorder shared by the whole test, whose own memory has to be
// kept out of the heap figures.
size_t Heap() {
    return mallinfo2().uordblks;
}

class Soak : public testing::Test {
  protected:
    void SetUp() override {
        kivtest::Geometry().Reset();
        ASSERT_TRUE(plugin.Load());
        host.menu.parent = app.TopLevel();
    }

    // The order matters: the service pointer is null until Init has registered it, and the ||
    // stops before it is used when Init fails.
    bool Launch() {
        if (plugin.Init(&host) != 0 || host.Service()->LaunchColorPicker(&picks) != 0) return false;
        return app.PumpUntil([&] { return app.IsOnScreen(plugin.WidgetVar("wColorDlg_Shell")); });
    }

    // Counts from the root window, so a window left outside the dialog's own tree shows up too.
    int Windows() { return kivtest::WindowCount(app.Dpy(), DefaultRootWindow(app.Dpy())); }

    void Report(const char* what, int cycles, size_t heapBefore, size_t heapAfter) {
        // The cast comes before the subtraction, because size_t would wrap when the heap has
        // shrunk. 3800 bytes more over 1900 cycles prints as +2.0.
        const double perCycle = (static_cast<double>(heapAfter) - heapBefore) / cycles;
        std::printf("%s: %d cycles, heap %+.1f bytes per cycle\n", what, cycles, perCycle);
        RecordProperty("heap_bytes_per_cycle", std::to_string(perCycle));
    }

    XTestApp& app = XTestApp::Get();
    LoadedPlugin plugin{KIV_PLUGIN_PATH};
    kivtest::FakePluginHost host;
    kivtest::PickRecorder picks;
};

TEST_F(Soak, TwoThousandShowsAndHides) {
    ASSERT_TRUE(Launch());
    NSimpleColorDlg::IColorDlg* dialog =
        plugin.Symbol<NSimpleColorDlg::IColorDlg*()>(NKivSymbols::kColorDlgInstance)();
    ASSERT_NE(dialog, nullptr);
    Widget mainForm = plugin.WidgetVar("wColorDlg_MainForm");
    constexpr int kWarmUp = 100, kCycles = 2000;
    size_t heap = 0;
    int windows = 0;
    for (int i = 0; i < kCycles; ++i) {
        dialog->Hide();
        app.Pump();
        ASSERT_FALSE(XtIsManaged(mainForm));
        ASSERT_EQ(host.Service()->LaunchColorPicker(&picks), 0);
        app.Pump();
        ASSERT_TRUE(XtIsManaged(mainForm));
        // Taken at the end of the 100th cycle, which leaves 1900 measured ones.
        if (i + 1 == kWarmUp) {
            heap = Heap();
            windows = Windows();
        }
    }
    Report("show and hide", kCycles - kWarmUp, heap, Heap());
    // Allows 16 bytes a cycle, 30400 in all, so a little noise passes while a leaked block of any
    // size above that per cycle fails.
    EXPECT_LT(static_cast<double>(Heap()) - heap, 16.0 * (kCycles - kWarmUp));
    EXPECT_EQ(Windows(), windows);
    // The geometry is read once for 2001 launches: showing the dialog again must not read it
    // again.
    EXPECT_EQ(kivtest::Geometry().getCalls, 1);
    EXPECT_EQ(app.TakeXErrors(), 0);
}

TEST_F(Soak, FiveThousandClicksEachPickOneColor) {
    ASSERT_TRUE(Launch());
    const std::vector<Widget> swatches =
        kivtest::Children(plugin.WidgetVar("wColorDlg_PaletteForm"));
    ASSERT_EQ(swatches.size(), 32u);
    constexpr int kClicks = 5000;
    size_t heap = 0, recorded = 0;
    for (int i = 0; i < kClicks; ++i) {
        // 7 and 32 share no factor, so any 32 clicks in a row hit each swatch once: 0, 7, 14, 21,
        // 28, 3 and so on.
        const int index = (i * 7) % 32;  // every swatch, not in reading order
        app.Click(swatches[index]);
        // Waits for each pick before the next click, so a lost or doubled one is blamed on the
        // right click.
        ASSERT_TRUE(app.PumpUntil([&] { return picks.picks.size() >= size_t(i) + 1; }))
            << "click " << i << " picked nothing";
        ASSERT_EQ(picks.picks.size(), size_t(i) + 1) << "click " << i << " picked twice";
        ASSERT_TRUE(kivtest::SameColor(picks.picks.back(), kivtest::kPalette[index]))
            << "click " << i << " on swatch " << index;
        // This is the 101st click, hence the 101 taken off in the report.
        if (i == 100) {
            heap = Heap();
            recorded = picks.picks.capacity();
        }
    }
    app.Settle(100);
    EXPECT_EQ(picks.picks.size(), size_t(kClicks));
    // Less what the recorder itself holds for the colors.
    const size_t recorder = (picks.picks.capacity() - recorded) * sizeof(picks.picks[0]);
    // The recorder's vector grows as picks arrive; its added capacity since the warm-up is
    // subtracted, or it would look like growth in the plug-in.
    Report("clicks", kClicks - 101, heap, Heap() - recorder);
    EXPECT_EQ(app.TakeXErrors(), 0);
}

TEST_F(Soak, AHundredLoadLaunchClickUnloadCycles) {
    // SetUp has already loaded the plug-in; unloading it here makes every cycle start from the
    // same state.
    ASSERT_TRUE(plugin.Unload());
    constexpr int kWarmUp = 10, kCycles = 100;
    size_t heap = 0;
    int windows = 0;
    for (int i = 0; i < kCycles; ++i) {
        ASSERT_TRUE(plugin.Load());
        ASSERT_TRUE(Launch()) << "cycle " << i;
        // Looked up anew in each cycle, since the widgets of the previous one belonged to a
        // library that is gone.
        Widget swatch = kivtest::SwatchOf(plugin.WidgetVar("wColorDlg_PaletteForm"), i % 32);
        const size_t before = picks.picks.size();
        app.Click(swatch);
        ASSERT_TRUE(app.PumpUntil([&] { return picks.picks.size() > before; })) << "cycle " << i;
        ASSERT_TRUE(plugin.Unload());
        app.Settle(10);
        picks.picks.clear();
        // clear alone keeps the capacity, which would stay in the heap figure.
        picks.picks.shrink_to_fit();
        // These pointers lead into the library just unloaded, and Service returns the last of
        // them. Emptying the lists also stops the host's own records from growing with each cycle.
        host.services.clear();
        host.log.clear();
        host.names.clear();
        host.serviceIds.clear();
        if (i + 1 == kWarmUp) {
            heap = Heap();
            windows = Windows();
        }
    }
    Report("load, launch, click, unload", kCycles - kWarmUp, heap, Heap());
    EXPECT_EQ(Windows(), windows);
    // Allows 2048 bytes for each of the 90 measured cycles, 184320 in all; loading and unloading a
    // library costs more than a show.
    EXPECT_LT(static_cast<double>(Heap()) - heap, 2048.0 * (kCycles - kWarmUp));
    EXPECT_EQ(app.TakeXErrors(), 0);
}

}  // namespace
