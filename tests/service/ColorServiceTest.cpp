// The plug-in entry points and the registered color picker service, driven
// by a recording host on the real X server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Xm/Xm.h>

#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/KivColorSrvc.h>

#include "tests/support/DialogWidgets.h"
#include "tests/support/FakePluginHost.h"
#include "tests/support/GeometryRecorder.h"
#include "tests/support/Recorders.h"
#include "tests/support/XTestApp.h"

using kivtest::FakePluginHost;
using kivtest::XTestApp;

namespace {

const std::vector<std::string> kInitCalls = {"GetService", "GetParentWidget", "RegisterService"};

Widget Swatch(int index) {
    return kivtest::SwatchOf(wColorDlg_PaletteForm, index);
}

class ColorService : public testing::Test {
  protected:
    void SetUp() override {
        kivtest::Geometry().Reset();
        host.menu.parent = app.TopLevel();
    }

    void ClickSwatch(int index, const kivtest::PickRecorder& rec, size_t expected) {
        app.Click(Swatch(index));
        app.PumpUntil([&] { return rec.picks.size() >= expected; });
    }

    XTestApp& app = XTestApp::Get();
    FakePluginHost host;
};

TEST_F(ColorService, InitAsksTheHostInOrderAndRegistersTheService) {
    EXPECT_EQ(InitKivPlugin("kivcolor", &host, &host), 0);
    EXPECT_EQ(host.log, kInitCalls);
    ASSERT_EQ(host.serviceIds.size(), 1u);
    EXPECT_EQ(host.serviceIds[0], 0x056559B6u);
    ASSERT_EQ(host.names.size(), 1u);
    EXPECT_EQ(host.names[0], "tovColorPickerServiceKivExtension");

    NKivExtColorSrvc::IKivColorSrvc* service = host.Service();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->GetErrCode(), 0);
    EXPECT_STREQ(service->GetErrMsg(), "");

    // A second initialisation registers the same interface again.
    EXPECT_EQ(InitKivPlugin("again", nullptr, &host), 0);
    ASSERT_EQ(host.services.size(), 2u);
    EXPECT_EQ(host.names[1], host.names[0]);
    EXPECT_EQ(host.services[1], host.services[0]);
    // Nothing was built or shown yet.
    EXPECT_EQ(wColorDlg_Shell, nullptr);
}

TEST_F(ColorService, HostWithoutMenuServiceFailsAndRegistersNothing) {
    host.hasMenu = false;
    EXPECT_EQ(InitKivPlugin("kivcolor", nullptr, &host), -1122);
    EXPECT_EQ(host.log, std::vector<std::string>{"GetService"});
    EXPECT_TRUE(host.services.empty());

    // A later successful initialisation keeps the recorded failure.
    host.hasMenu = true;
    host.log.clear();
    EXPECT_EQ(InitKivPlugin("kivcolor", nullptr, &host), 0);
    EXPECT_EQ(host.log, kInitCalls);
    ASSERT_NE(host.Service(), nullptr);
    EXPECT_EQ(host.Service()->GetErrCode(), -1122);
    EXPECT_STREQ(host.Service()->GetErrMsg(), "Cannot obtain KivMenuService.");
}

// A host whose GetService returns the host object itself, a mistake of the
// conversion to void*: no menu service is called through the host's table,
// and the failure names the menu service.
class SelfServingHost : public kivtest::FakePluginHost {
  public:
    void* GetService(unsigned int id) override {
        log.push_back("GetService");
        return id == NKivExtColorSrvc::kMenuServiceId ? this : nullptr;
    }
};

TEST_F(ColorService, AHostThatServesItselfAsItsMenuIsRefused) {
    SelfServingHost self;
    EXPECT_EQ(
        InitKivPlugin("kivcolor", nullptr, static_cast<NKivExtColorSrvc::IKivPluginHost*>(&self)),
        -1122);
    EXPECT_EQ(self.log, std::vector<std::string>{"GetService"});
    EXPECT_TRUE(self.services.empty());
}

TEST_F(ColorService, NullHostAndNullTextAreHandled) {
    EXPECT_EQ(InitKivPlugin("kivcolor", nullptr, nullptr), -1122);
    EXPECT_EQ(InitKivPlugin(nullptr, nullptr, &host), 0);
    ASSERT_NE(host.Service(), nullptr);
    EXPECT_EQ(host.Service()->GetErrCode(), -1122);
    EXPECT_STREQ(host.Service()->GetErrMsg(), "Cannot obtain KivMenuService.");
    ExecuteKivPlugin(0, nullptr);
    CloseKivPlugin();
}

TEST_F(ColorService, APickEndToEnd) {
    ASSERT_EQ(InitKivPlugin("kivcolor", nullptr, &host), 0);
    NKivExtColorSrvc::IKivColorSrvc* service = host.Service();
    kivtest::PickRecorder a, b;

    EXPECT_EQ(service->LaunchColorPicker(&a), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    EXPECT_EQ(kivtest::Geometry().getCalls, 1);
    ClickSwatch(0, a, 1);
    app.Settle(300);
    ASSERT_EQ(a.picks.size(), 1u);
    EXPECT_EQ(a.picks[0].red, 255);
    EXPECT_EQ(a.picks[0].green, 255);
    EXPECT_EQ(a.picks[0].blue, 255);

    // The dialog stays up; a further click is one more pick.
    ClickSwatch(1, a, 2);
    ASSERT_EQ(a.picks.size(), 2u);
    EXPECT_EQ(a.picks[1].red, 255);
    EXPECT_EQ(a.picks[1].green, 128);
    EXPECT_EQ(a.picks[1].blue, 128);

    // A second launch while shown: one dialog, later clicks reach B only.
    const Widget shell = wColorDlg_Shell;
    EXPECT_EQ(service->LaunchColorPicker(&b), 0);
    EXPECT_EQ(wColorDlg_Shell, shell);
    EXPECT_EQ(kivtest::Geometry().getCalls, 1);
    ClickSwatch(24, b, 1);
    app.Settle(300);
    EXPECT_EQ(a.picks.size(), 2u);
    ASSERT_EQ(b.picks.size(), 1u);
    EXPECT_EQ(b.picks[0].red, 0);

    // Closing changes nothing: clicks still reach B.
    CloseKivPlugin();
    ExecuteKivPlugin(7, &host);
    EXPECT_TRUE(app.IsOnScreen(wColorDlg_Shell));
    ClickSwatch(5, b, 2);
    ASSERT_EQ(b.picks.size(), 2u);
    EXPECT_EQ(b.picks[1].red, 189);

    // A null callback still shows the dialog; clicks are dropped.
    EXPECT_EQ(service->LaunchColorPicker(nullptr), 0);
    EXPECT_TRUE(app.IsOnScreen(wColorDlg_Shell));
    app.Click(Swatch(2));
    app.Settle(300);
    EXPECT_EQ(a.picks.size(), 2u);
    EXPECT_EQ(b.picks.size(), 2u);
    EXPECT_EQ(service->GetErrCode(), 0);
}

TEST_F(ColorService, NullParentWidgetSurfacesAtALaunchUntilTheMenuNamesOne) {
    host.menu.parent = nullptr;
    ASSERT_EQ(InitKivPlugin("kivcolor", nullptr, &host), 0);
    EXPECT_EQ(host.log, kInitCalls);
    kivtest::PickRecorder a;
    for (int launch = 0; launch < 2; ++launch) {
        host.log.clear();
        EXPECT_EQ(host.Service()->LaunchColorPicker(&a), -123);
        EXPECT_EQ(host.log, std::vector<std::string>{"GetParentWidget"})
            << "a menu that had none is asked again at each launch";
    }
    EXPECT_EQ(host.Service()->GetErrCode(), 0);
    EXPECT_STREQ(host.Service()->GetErrMsg(), "");
    EXPECT_EQ(ColorDlg_GetLastError(), -123);
    EXPECT_EQ(wColorDlg_Shell, nullptr);

    // Once the menu names a parent, the next launch builds the dialog under
    // it, with no initialisation in between, and asks no more.
    host.menu.parent = app.TopLevel();
    EXPECT_EQ(host.Service()->LaunchColorPicker(&a), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    EXPECT_EQ(XtParent(wColorDlg_Shell), app.TopLevel());
    host.log.clear();
    EXPECT_EQ(host.Service()->LaunchColorPicker(&a), 0);
    EXPECT_TRUE(host.log.empty());
}

}  // namespace
