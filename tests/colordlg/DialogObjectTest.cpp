// The dialog object behind IColorDlg::Instance(), used through the
// interface as the service and host code use it.
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/internal/CColorDlg.h>
#include <kivcolorsrvc/ColorDlg.h>

#include "tests/support/DialogWidgets.h"
#include "tests/support/Palette.h"
#include "tests/support/GeometryRecorder.h"
#include "tests/support/Recorders.h"
#include "tests/support/XTestApp.h"

using kivtest::Geometry;
using kivtest::XTestApp;
using NSimpleColorDlg::IColorDlg;
using NSimpleColorDlg::uCOLOR;

namespace {

Widget Swatch(int index) {
    return kivtest::SwatchOf(wColorDlg_PaletteForm, index);
}

unsigned long LabelPixmap(int index) {
    return kivtest::LabelPixmapOf(Swatch(index));
}

class DialogObject : public testing::Test {
  protected:
    void SetUp() override { Geometry().Reset(); }

    void ClickAndWait(int index, const kivtest::SelectRecorder& rec, size_t expected) {
        app.Click(Swatch(index));
        app.PumpUntil([&] { return rec.picks.size() >= expected; });
    }

    XTestApp& app = XTestApp::Get();
    IColorDlg* dlg = IColorDlg::Instance();
};

TEST_F(DialogObject, InstanceIsOneObject) {
    EXPECT_NE(dlg, nullptr);
    EXPECT_EQ(IColorDlg::Instance(), dlg);
    EXPECT_NE(dynamic_cast<CColorDlg*>(dlg), nullptr);
    // Creating it touched neither the module nor the host.
    EXPECT_EQ(wColorDlg_Shell, nullptr);
    EXPECT_EQ(Geometry().getCalls, 0);
}

TEST_F(DialogObject, ShowWithoutParentThenNoFurtherBuildAttempts) {
    kivtest::SelectRecorder cb;
    EXPECT_EQ(dlg->Show(&cb), -123);
    EXPECT_EQ(ColorDlg_GetLastError(), -123);
    EXPECT_EQ(wColorDlg_Shell, nullptr);

    // Engaged now: the queries never build, even once a parent is known.
    dlg->Parent(app.TopLevel());
    uCOLOR color{1, 2, 3, 4};
    EXPECT_EQ(dlg->GetColorPixmap(color), -122);
    dlg->GetNextColor(color);
    EXPECT_EQ(color.red, 1);
    EXPECT_EQ(color.green, 2);
    EXPECT_EQ(color.blue, 3);
    EXPECT_EQ(color.pixmap, 4u);
    EXPECT_EQ(wColorDlg_Shell, nullptr);
    EXPECT_EQ(ColorDlg_GetLastError(), -123);

    // Show asks the module every time, so it builds now.
    EXPECT_EQ(dlg->Show(&cb), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
}

TEST_F(DialogObject, NextColorBuildsWithoutShowing) {
    dlg->Parent(app.TopLevel());
    uCOLOR color{0, 0, 0, 0};
    dlg->GetNextColor(color);
    ASSERT_NE(wColorDlg_Shell, nullptr);
    EXPECT_FALSE(XtIsManaged(wColorDlg_MainForm));
    EXPECT_EQ(Geometry().getCalls, 0);
    EXPECT_TRUE(kivtest::SameColor({color.red, color.green, color.blue}, kivtest::kPalette[1]));
    EXPECT_EQ(color.pixmap, LabelPixmap(1));

    // A later Show shows the dialog built then.
    const Widget shell = wColorDlg_Shell;
    const Widget first = Swatch(0);
    kivtest::SelectRecorder cb;
    EXPECT_EQ(dlg->Show(&cb), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    EXPECT_EQ(wColorDlg_Shell, shell);
    EXPECT_EQ(Swatch(0), first);
    EXPECT_EQ(Geometry().getCalls, 1);
}

TEST_F(DialogObject, NearestColorBuildsOnceAndYieldsThePixmap) {
    dlg->Parent(app.TopLevel());
    uCOLOR black{0, 0, 0, 12345};
    EXPECT_EQ(dlg->GetColorPixmap(black), 0);
    EXPECT_EQ(black.red, 0);
    EXPECT_EQ(black.green, 0);
    EXPECT_EQ(black.blue, 0);
    EXPECT_EQ(black.pixmap, LabelPixmap(24));

    uCOLOR near{250, 130, 125, 0};
    EXPECT_EQ(dlg->GetColorPixmap(near), 0);
    EXPECT_TRUE(kivtest::SameColor({near.red, near.green, near.blue}, kivtest::kPalette[1]));
    EXPECT_EQ(near.pixmap, LabelPixmap(1));
}

TEST_F(DialogObject, ClicksReachTheLatestCallbackAsFullRecords) {
    dlg->Parent(app.TopLevel());
    kivtest::SelectRecorder a, b;
    ASSERT_EQ(dlg->Show(&a), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    ClickAndWait(5, a, 1);
    ASSERT_EQ(a.picks.size(), 1u);
    EXPECT_EQ(a.picks[0].red, 189);
    EXPECT_EQ(a.picks[0].green, 183);
    EXPECT_EQ(a.picks[0].blue, 107);
    EXPECT_EQ(a.picks[0].pixmap, LabelPixmap(5));

    // A second Show while on screen replaces the callback.
    EXPECT_EQ(dlg->Show(&b), 0);
    ClickAndWait(6, b, 1);
    app.Settle(300);
    EXPECT_EQ(a.picks.size(), 1u);
    ASSERT_EQ(b.picks.size(), 1u);
    EXPECT_EQ(b.picks[0].pixmap, LabelPixmap(6));

    // A null callback: shown, clicks dropped by the object.
    EXPECT_EQ(dlg->Show(nullptr), 0);
    app.Click(Swatch(7));
    app.Settle(300);
    EXPECT_EQ(b.picks.size(), 1u);
    EXPECT_TRUE(app.IsOnScreen(wColorDlg_Shell));
    EXPECT_EQ(Geometry().getCalls, 1);
}

// A host that shows the dialog through the plain functions and then asks
// the object a palette question keeps its clicks: the object's build step
// leaves the module's listener alone.
TEST_F(DialogObject, AQueryAfterAPlainShowKeepsThatShowsListener) {
    kivtest::BtnClickRecorder listener;
    ASSERT_EQ(ColorDlg_ShowDialog(app.TopLevel(), &listener), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    dlg->Parent(app.TopLevel());
    uCOLOR white{255, 255, 255, 0};
    EXPECT_EQ(dlg->GetColorPixmap(white), 0);

    app.Click(Swatch(1));
    ASSERT_TRUE(app.PumpUntil([&] { return !listener.clicks.empty(); }));
    EXPECT_EQ(listener.clicks[0].color.green, 128);
}

TEST_F(DialogObject, HideAndParentAfterTheBuild) {
    dlg->Hide();  // before any build: nothing
    EXPECT_EQ(wColorDlg_Shell, nullptr);

    dlg->Parent(app.TopLevel());
    kivtest::SelectRecorder cb;
    ASSERT_EQ(dlg->Show(&cb), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    const Widget shell = wColorDlg_Shell;
    const Widget first = Swatch(0);

    dlg->Hide();
    ASSERT_TRUE(app.PumpUntil([&] { return !app.IsOnScreen(wColorDlg_Shell); }));

    // Another parent changes nothing of the built dialog.
    Widget other = XmCreateForm(app.TopLevel(), const_cast<char*>("other"), nullptr, 0);
    dlg->Parent(other);
    ASSERT_EQ(dlg->Show(&cb), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    EXPECT_EQ(wColorDlg_Shell, shell);
    EXPECT_EQ(XtParent(wColorDlg_Shell), app.TopLevel());
    EXPECT_EQ(Swatch(0), first);
    ClickAndWait(0, cb, 1);
    EXPECT_EQ(cb.picks.size(), 1u);
}

TEST_F(DialogObject, ClickThroughTheButtonCallbackView) {
    // Slot 6 and the IXmColorBtnCb view reach the same operation.
    kivtest::SelectRecorder cb;
    dlg->Show(&cb);  // no parent: -123, but the callback is stored
    auto* object = dynamic_cast<CColorDlg*>(dlg);
    ASSERT_NE(object, nullptr);
    NColorTypes::IXmColorBtnCb& view = *object;
    view.OnClickColorBtn({7, 8, 9}, 77);
    object->OnClickColorBtn({1, 2, 3}, 11);
    ASSERT_EQ(cb.picks.size(), 2u);
    EXPECT_EQ(cb.picks[0].red, 7);
    EXPECT_EQ(cb.picks[0].pixmap, 77u);
    EXPECT_EQ(cb.picks[1].blue, 3);
    EXPECT_EQ(cb.picks[1].pixmap, 11u);
}

}  // namespace
