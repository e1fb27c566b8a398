// Loading the plug-in as a host does (dlopen, entry points by name) and
// unloading it for real: the geometry is saved once, while the swatch
// pixmaps still exist, and the library really leaves the process.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <vector>

#include <X11/Xlib.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/KivColorSrvc.h>
#include <kivcolorsrvc/PluginSymbols.h>

#include "tests/support/DialogWidgets.h"
#include "tests/support/FakePluginHost.h"
#include "tests/support/GeometryRecorder.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/Recorders.h"
#include "tests/support/XTestApp.h"

using kivtest::Geometry;
using kivtest::XTestApp;

// Destructor registrations, in the order of construction: the C++ runtime
// registers each static object's destructor as the object is constructed.
struct AtExit {
    // Compared with the address that dlsym gives for an exported destructor, which tells whose
    // registration it is.
    void (*destructor)(void*);
    void* object;
};
// Null means no recording: registrations from the rest of the program then just pass through.
static std::vector<AtExit>* g_atExits = nullptr;

// Defined in the test program, this comes before the C library's function in symbol lookup, so the
// plug-in's registrations arrive here. They must be passed on with their dso, since that is how
// dlclose knows which destructors to run.
extern "C" int __cxa_atexit(void (*destructor)(void*), void* object, void* dso) {
    using Real = int (*)(void (*)(void*), void*, void*);
    // RTLD_NEXT skips this definition; an ordinary lookup would find it again and recurse. The
    // static is a plain pointer with no destructor, so it causes no registration of its own.
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "__cxa_atexit"));
    if (g_atExits != nullptr) g_atExits->push_back({destructor, object});
    return real(destructor, object, dso);
}

namespace {

using kivtest::LivePixmaps;

// Members are destroyed in reverse order, so the plug-in, declared last, goes while the host it
// was given still exists.
class PluginLoad : public testing::Test {
  protected:
    void SetUp() override {
        // The recorder is one object for the whole process, so counts from an earlier test would
        // otherwise spoil the exact numbers expected here.
        Geometry().Reset();
        ASSERT_TRUE(plugin.Load());
        host.menu.parent = app.TopLevel();
    }

    // Non-fatal, so the checks on the recorded geometry still run after a failed unload.
    void Unload() { EXPECT_TRUE(plugin.Unload()); }

    XTestApp& app = XTestApp::Get();
    kivtest::FakePluginHost host;
    kivtest::LoadedPlugin plugin{KIV_PLUGIN_PATH};
};

TEST_F(PluginLoad, EveryPublishedSymbolNameResolves) {
    namespace S = NKivSymbols;
    for (const char* name : {S::kInitKivPlugin,
                             S::kExecuteKivPlugin,
                             S::kCloseKivPlugin,
                             S::kGetProjectVersion,
                             S::kGetProjectVersionEx,
                             S::kColorDlgGetProjectVersion,
                             S::kShell,
                             S::kMainForm,
                             S::kPaletteForm,
                             S::kShowDialog,
                             S::kHideDialog,
                             S::kGetColorPixmap,
                             S::kGetNextColor,
                             S::kGetLastError,
                             S::kGetLastErrorMsg,
                             S::kColorDlgInstance,
                             S::kColorDlgDestructor,
                             S::kColorDlgXmStateDestructor,
                             S::kManageLink,
                             S::kUnmanageLink,
                             S::kPopupLink,
                             S::kPopdownLink,
                             S::kMapLink,
                             S::kUnmapLink,
                             S::kEnableLink,
                             S::kDisableLink})
        EXPECT_NE(plugin.Symbol<void>(name), nullptr) << name;
    // The entry points are plain names, with no argument types.
    for (const char* name : {"InitKivPlugin", "ExecuteKivPlugin", "CloseKivPlugin"})
        EXPECT_NE(plugin.Symbol<void>(name), nullptr) << name;
    // The service object itself stays hidden; a host gets it through RegisterService.
    EXPECT_EQ(plugin.Symbol<void>("g_colorSrvc"), nullptr);
    Unload();
}

TEST_F(PluginLoad, PickThenUnloadSavesGeometryOnceWhilePixmapsExist) {
    ASSERT_EQ(plugin.Init(&host), 0);
    ASSERT_NE(host.Service(), nullptr);
    kivtest::PickRecorder picks;
    ASSERT_EQ(host.Service()->LaunchColorPicker(&picks), 0);
    Widget shell = plugin.WidgetVar(NKivSymbols::kShell);
    Widget palette = plugin.WidgetVar(NKivSymbols::kPaletteForm);
    // A launch's 0 comes before the window is visible, as the server answers later; a click sent
    // earlier could miss.
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(shell); }));

    const std::vector<Widget> swatches = kivtest::Children(palette);
    ASSERT_EQ(swatches.size(), 32u);
    app.Click(swatches[0]);
    ASSERT_TRUE(app.PumpUntil([&] { return !picks.picks.empty(); }));
    // Time for a second, unwanted pick to arrive; without the wait the count of one would prove
    // little.
    app.Settle(200);
    ASSERT_EQ(picks.picks.size(), 1u);
    EXPECT_EQ(picks.picks[0].red, 255);
    EXPECT_EQ(picks.picks[0].green, 255);
    EXPECT_EQ(picks.picks[0].blue, 255);

    std::vector<Pixmap> pixmaps;
    for (Widget swatch : swatches) pixmaps.push_back(kivtest::LabelPixmapOf(swatch));
    ASSERT_EQ(LivePixmaps(app.Dpy(), pixmaps), 32);

    int liveAtSave = -1;
    // Runs inside the recorded save call, so the count is taken at that very moment of the unload.
    // It stays -1 if no save happens.
    Geometry().onSet = [&] { liveAtSave = LivePixmaps(app.Dpy(), pixmaps); };
    Unload();
    EXPECT_EQ(Geometry().setCalls, 1);
    EXPECT_EQ(Geometry().lastSet.appName, "vorbenix");
    EXPECT_EQ(Geometry().lastSet.key, "ColorDialog");
    // Only the pointer's value is compared; the widget is not touched after the unload.
    EXPECT_EQ(Geometry().lastSet.widget, shell);
    EXPECT_EQ(liveAtSave, 32) << "the pixmaps were freed before the geometry was saved";
    // The module state went last, and took the pixmaps with it.
    EXPECT_EQ(LivePixmaps(app.Dpy(), pixmaps), 0);
}

// A plain TEST, because the PluginLoad fixture loads the library in SetUp. A second dlopen would
// then only raise the reference count, construct nothing and leave the list empty. For the same
// reason the library must have really left the process after earlier tests.
TEST(PluginStatics, ModuleStateIsConstructedFirstAndTheDialogObjectLast) {
    std::vector<AtExit> registered;
    g_atExits = &registered;
    // The static constructors run inside this call, so recording has to be on before it.
    void* handle = dlopen(KIV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto stateDestructor = dlsym(handle, NKivSymbols::kColorDlgXmStateDestructor);
    auto colorDlgDestructor = dlsym(handle, NKivSymbols::kColorDlgDestructor);
    // At load: the module state, then the service.
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(reinterpret_cast<void*>(registered[0].destructor), stateDestructor);
    // The service's destructor has no looked-up address to compare with, so the check is only that
    // it is not the module state's.
    EXPECT_NE(reinterpret_cast<void*>(registered[1].destructor), stateDestructor);

    // The dialog object comes at its first use, so it goes first at unload.
    using InstanceFn = NSimpleColorDlg::IColorDlg* (*)();
    auto instance = reinterpret_cast<InstanceFn>(dlsym(handle, NKivSymbols::kColorDlgInstance));
    ASSERT_NE(instance, nullptr);
    // The first call constructs the object and registers its destructor; the second, below, must
    // return the same object and register nothing.
    NSimpleColorDlg::IColorDlg* dialog = instance();
    ASSERT_EQ(registered.size(), 3u);
    EXPECT_EQ(reinterpret_cast<void*>(registered[2].destructor), colorDlgDestructor);
    EXPECT_EQ(registered[2].object, static_cast<void*>(dialog));
    EXPECT_EQ(instance(), dialog);
    EXPECT_EQ(registered.size(), 3u);
    g_atExits = nullptr;
    // Destructors run in reverse order of registration: dialog object, service, module state.
    EXPECT_EQ(dlclose(handle), 0);
}

// Initialising alone shows no dialog, so there is no geometry to save.
TEST_F(PluginLoad, UnloadWithoutShowingSavesNothing) {
    ASSERT_EQ(plugin.Init(&host), 0);
    Unload();
    EXPECT_EQ(Geometry().setCalls, 0);
}

TEST_F(PluginLoad, UnloadWithoutInitialisingSavesNothing) {
    Unload();
    EXPECT_EQ(Geometry().setCalls, 0);
    EXPECT_EQ(Geometry().getCalls, 0);
}

}  // namespace
