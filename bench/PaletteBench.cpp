// Speed and memory of the plug-in's hot paths: the swatch text, a click's
// path to the client, the nearest palette color (plain function and dialog
// object), the next color, and the version builders. Allocations are counted by this
// program's allocation functions and reported per iteration.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/internal/XmColorBtn.h>
#include <kivcolorsrvc/kivcolorsrvc.h>

#include "host/plugin/HostServices.h"
#include "xsession/XtApplication.h"
#include "xsession/XvfbServer.h"

namespace {

// Running totals for the whole program. Nothing resets them, so a benchmark copies both just
// before its loop and reports the difference.
std::size_t g_allocations = 0;
std::size_t g_bytes = 0;

// Counts the request before malloc runs, so a failed request is counted too. A size of 0 adds one
// allocation and no bytes, but asks malloc for 1 byte: malloc(0) may return null, which operator
// new would take for a failure.
void* Count(std::size_t size) {
    ++g_allocations;
    g_bytes += size;
    return std::malloc(size ? size : 1);
}

// Call it after the loop, when the iteration count is final: 3000 allocations over 1000 iterations
// give 3. Callers pass finished differences, so what the counter names allocate here stays out of
// the figures.
void Report(benchmark::State& state, std::size_t allocations, std::size_t bytes) {
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs/iter"] = static_cast<double>(allocations) / n;
    state.counters["bytes/iter"] = static_cast<double>(bytes) / n;
}

void BM_ColorToXpmData(benchmark::State& state) {
    NXmColorBtn::CXmColorBtn button;
    // Copied after the button is built, so its construction is not counted.
    const std::size_t a0 = g_allocations, b0 = g_bytes;
    for (auto _ : state) {
        char** data = nullptr;
        benchmark::DoNotOptimize(button.ColorToXpmData({189, 183, 107}, &data));
        // Freed in the same round, so memory does not grow with the iteration count; the time of
        // freeing is part of the result.
        button.FreeXpmData(data, 22);
    }
    Report(state, g_allocations - a0, g_bytes - b0);
}
BENCHMARK(BM_ColorToXpmData);

void BM_GetProjectVersion(benchmark::State& state) {
    const std::size_t a0 = g_allocations, b0 = g_bytes;
    for (auto _ : state) benchmark::DoNotOptimize(ColorDlg_GetProjectVersion());
    Report(state, g_allocations - a0, g_bytes - b0);
}
BENCHMARK(BM_GetProjectVersion);

void BM_GetProjectVersionEx(benchmark::State& state) {
    const std::size_t a0 = g_allocations, b0 = g_bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(_GetProjectVersionEx(
            "ColorDlg", "$Id: colordlg_pj_ver.cpp 1.17 2009/03/19 18:06:41 hkober Exp $", 1, 2, 1));
    Report(state, g_allocations - a0, g_bytes - b0);
}
BENCHMARK(BM_GetProjectVersionEx);

class BenchClient : public NKivExtColorSrvc::IColorPickerCb {
  public:
    void OnColorPicked(const NColorTypes::sRGBCOLOR& color) override {
        ++picks;
        last = color;
    }
    long picks = 0;
    NColorTypes::sRGBCOLOR last{0, 0, 0};
};

// At namespace scope because the picker is launched once with its address, and clicks in later
// rounds still reach it.
BenchClient g_client;

// The picker as a host runs it: the plug-in initialised with a menu service,
// the picker launched with a client, on a private Xvfb. Built once.
bool PickerShown() {
    // The initializer runs on the first call only, and its result is kept, so after a failure the
    // later benchmarks skip without another try. Callers ask before they copy the counters, which
    // keeps this set-up out of their figures.
    static bool shown = [] {
        // Static, like the menu and host below, so that it outlives the lambda: the benchmarks use
        // the display and the plug-in long after it returns.
        static kivxsession::XvfbServer server;
        std::string error;
        const std::string display = server.Start(error, "640x480x24");
        if (display.empty()) return false;
        // Must come before the shell is opened, since Xt finds its server through DISPLAY; the 1
        // replaces a value inherited from the user's session.
        setenv("DISPLAY", display.c_str(), 1);
        XtAppContext app;
        Widget top = kivxsession::OpenApplicationShell(app, "Bench", 200, 100);
        if (top == nullptr) return false;
        XtRealizeWidget(top);
        static kivhost::MenuService menu(top);
        static kivhost::PluginHost host(menu);
        // Runs before the lookup, which searches the same host that is handed to the plug-in here.
        if (InitKivPlugin("bench", nullptr, &host) != 0) return false;
        auto* service = static_cast<NKivExtColorSrvc::IKivColorSrvc*>(
            host.Lookup(NKivExtColorSrvc::kColorPickerServiceName));
        return service != nullptr && service->LaunchColorPicker(&g_client) == 0;
    }();
    return shown;
}

// A click's path: the swatch's activate callback, through the dialog and
// the service, to the client's OnColorPicked.
void BM_ClickPath(benchmark::State& state) {
    // Returning here also keeps the code below from using a palette form that was not built.
    if (!PickerShown()) {
        state.SkipWithError("no X server");
        return;
    }
    WidgetList swatches = nullptr;
    Cardinal count = 0;
    // Xt hands out the form's own child array, not a copy, so it must not be freed.
    XtVaGetValues(wColorDlg_PaletteForm, XmNchildren, &swatches, XmNnumChildren, &count, nullptr);
    XmPushButtonCallbackStruct activate = {};
    activate.reason = XmCR_ACTIVATE;
    Cardinal k = 0;
    const std::size_t a0 = g_allocations, b0 = g_bytes;
    for (auto _ : state) {
        // Calls the callbacks directly, with no X event dispatched, so only the path behind the
        // button is timed.
        XtCallCallbacks(swatches[k], XmNactivateCallback, &activate);
        // Goes round the children: with 32 of them, 31 is followed by 0.
        k = (k + 1) % count;
    }
    Report(state, g_allocations - a0, g_bytes - b0);
    benchmark::DoNotOptimize(g_client.picks);
}
BENCHMARK(BM_ClickPath);

void BM_NearestPaletteColor(benchmark::State& state) {
    if (!PickerShown()) {
        state.SkipWithError("no X server");
        return;
    }
    short v = 0;
    const std::size_t a0 = g_allocations, b0 = g_bytes;
    for (auto _ : state) {
        NColorTypes::sRGBCOLOR color{v, static_cast<short>(255 - v), 128};
        unsigned long pixmap = 0;
        benchmark::DoNotOptimize(ColorDlg_GetColorPixmap(color, pixmap));
        // Stays within 0 to 255: 0, 37, 74 and so on to 222, then 259 wraps to 3. As 37 is odd,
        // all 256 values come up before one repeats.
        v = static_cast<short>((v + 37) & 0xFF);
    }
    Report(state, g_allocations - a0, g_bytes - b0);
}
BENCHMARK(BM_NearestPaletteColor);

// The same query through the dialog object, as a host calls it.
void BM_DialogObjectNearest(benchmark::State& state) {
    if (!PickerShown()) {
        state.SkipWithError("no X server");
        return;
    }
    // Fetched once, outside the timed loop. The colors follow the same sequence as in the plain
    // function's benchmark, so the two results compare.
    NSimpleColorDlg::IColorDlg* dialog = NSimpleColorDlg::IColorDlg::Instance();
    short v = 0;
    const std::size_t a0 = g_allocations, b0 = g_bytes;
    for (auto _ : state) {
        NSimpleColorDlg::uCOLOR color{v, static_cast<short>(255 - v), 128, 0};
        benchmark::DoNotOptimize(dialog->GetColorPixmap(color));
        v = static_cast<short>((v + 37) & 0xFF);
    }
    Report(state, g_allocations - a0, g_bytes - b0);
}
BENCHMARK(BM_DialogObjectNearest);

void BM_NextColor(benchmark::State& state) {
    if (!PickerShown()) {
        state.SkipWithError("no X server");
        return;
    }
    const std::size_t a0 = g_allocations, b0 = g_bytes;
    for (auto _ : state) {
        // Set afresh each round, so nothing passes from one call to the next through the
        // arguments.
        NColorTypes::sRGBCOLOR color{0, 0, 0};
        unsigned long pixmap = 0;
        ColorDlg_GetNextColor(color, pixmap);
        benchmark::DoNotOptimize(pixmap);
    }
    Report(state, g_allocations - a0, g_bytes - b0);
}
BENCHMARK(BM_NextColor);

}  // namespace

// These replace the global allocation functions, so they must stand outside the unnamed namespace.
// Memory that C code takes straight from malloc is not counted.
void* operator new(std::size_t size) {
    void* p = Count(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) {
    void* p = Count(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
// The nothrow forms report failure by returning null, so the result of Count goes back unchecked.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Count(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Count(size);
}
// Must be free, to match the malloc in Count. The totals are not lowered, so the figures show
// memory requested, not memory still held.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

BENCHMARK_MAIN();
