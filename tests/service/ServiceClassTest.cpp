// The service class itself, where no host can reach it: launching before
// any initialisation, and its views as the dialog object calls them.
#include <gtest/gtest.h>

#include <kivcolorsrvc/ColorDlg.h>

#include "tests/support/FakePluginHost.h"
#include "tests/support/Recorders.h"
#include "service/KivColorSrvcPrivate.h"

using NKivExtColorSrvc::CKivColorSrvc;

namespace {

TEST(ServiceClass, LaunchBeforeInitialisationFailsWithItsCode) {
    CKivColorSrvc service;
    kivtest::PickRecorder cb;
    NKivExtColorSrvc::IKivColorSrvc& view = service;
    EXPECT_EQ(view.LaunchColorPicker(&cb), -1121);
    EXPECT_EQ(view.GetErrCode(), -1121);
    EXPECT_STREQ(view.GetErrMsg(), "Cannot create the color dialog.");
    EXPECT_EQ(wColorDlg_Shell, nullptr);  // nothing was shown

    // pickerCb stayed unset: a color reaching the service goes nowhere.
    NSimpleColorDlg::uCOLOR color{1, 2, 3, 4};
    static_cast<NSimpleColorDlg::IColorDlgCb&>(service).OnSelectColor(color);
    EXPECT_TRUE(cb.picks.empty());
}

TEST(ServiceClass, SelectionReachesTheLastLaunchedCallback) {
    CKivColorSrvc service;
    kivtest::FakePluginHost host;
    host.menu.parent = nullptr;  // never shown: Show fails with -123
    ASSERT_EQ(service.OnInitKivPlugin("t", nullptr, &host), 0);
    kivtest::PickRecorder a, b;
    NKivExtColorSrvc::IKivColorSrvc& view = service;
    NSimpleColorDlg::IColorDlgCb& dialogView = service;

    EXPECT_EQ(view.LaunchColorPicker(&a), -123);  // stored all the same
    dialogView.OnSelectColor({10, -20, 300, 99});
    ASSERT_EQ(a.picks.size(), 1u);
    EXPECT_EQ(a.picks[0].red, 10);
    EXPECT_EQ(a.picks[0].green, -20);
    EXPECT_EQ(a.picks[0].blue, 300);

    view.LaunchColorPicker(&b);
    dialogView.OnSelectColor({1, 2, 3, 4});
    EXPECT_EQ(a.picks.size(), 1u);
    EXPECT_EQ(b.picks.size(), 1u);

    view.LaunchColorPicker(nullptr);
    dialogView.OnSelectColor({1, 2, 3, 4});
    EXPECT_EQ(b.picks.size(), 1u);
    // Dialog failures are results only, never the service's record.
    EXPECT_EQ(view.GetErrCode(), 0);
}

TEST(ServiceClass, ViewsReachTheSameObject) {
    CKivColorSrvc service;
    NError::IError& record = service;
    record.OnError(-5, "five");
    NKivExtColorSrvc::IKivColorSrvc& view = service;
    EXPECT_EQ(view.GetErrCode(), -5);
    EXPECT_STREQ(view.GetErrMsg(), "five");
    EXPECT_EQ(service.GetErrCode(), -5);
}

}  // namespace
