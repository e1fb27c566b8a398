// Allocation failures in the swatch text generator and the button array,
// made by failing the plug-in's own allocations in this process.
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/XmColorBtn.h>

#include "AllocFault.h"
#include "RecordingHost.h"
#include "Recorders.h"
#include "XTestApp.h"

using kivtest::FailNothrowAllocation;
using kivtest::LiveNothrowBlocks;
using NXmColorBtn::CXmColorBtn;

namespace {

TEST(AllocFailure, XpmTextUsesTwentyThreeAllocations) {
    CXmColorBtn btn;
    char** data = nullptr;
    FailNothrowAllocation(-1);
    ASSERT_EQ(btn.ColorToXpmData({1, 2, 3}, &data), 22);
    EXPECT_EQ(kivtest::NothrowAllocations(), 23);
    EXPECT_EQ(LiveNothrowBlocks(), 23);
    btn.FreeXpmData(data, 22);
    EXPECT_EQ(LiveNothrowBlocks(), 0);
}

TEST(AllocFailure, EveryXpmAllocationFailureReleasesWhatWasMade) {
    for (int k = 0; k < 23; ++k) {
        SCOPED_TRACE("failing allocation " + std::to_string(k));
        CXmColorBtn btn;
        char** data = reinterpret_cast<char**>(&btn);  // must be reset to null
        FailNothrowAllocation(k);
        EXPECT_EQ(btn.ColorToXpmData({255, 0, 0}, &data), -222);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(kivtest::NothrowAllocations(), k + 1);
        EXPECT_EQ(LiveNothrowBlocks(), 0);
        EXPECT_EQ(btn.GetErrCode(), -222);
        EXPECT_STREQ(btn.GetErrMsg(), "Memory allocation failure while generating Xpm Data.");
    }
    FailNothrowAllocation(-1);
}

TEST(AllocFailure, FreeXpmDataWithCountZeroReleasesOnlyTheArray) {
    CXmColorBtn btn;
    char** data = nullptr;
    FailNothrowAllocation(-1);
    ASSERT_EQ(btn.ColorToXpmData({1, 2, 3}, &data), 22);
    char* lines[22];
    for (int k = 0; k < 22; ++k) lines[k] = data[k];
    btn.FreeXpmData(data, 0);
    EXPECT_EQ(LiveNothrowBlocks(), 22);
    for (char* line : lines) delete[] line;
    EXPECT_EQ(LiveNothrowBlocks(), 0);
}

TEST(AllocFailure, CreateBtnLeavesAnUnmanagedButtonWhenTheTextFails) {
    kivtest::XTestApp& app = kivtest::XTestApp::Get();
    Widget form = XmCreateForm(app.TopLevel(), const_cast<char*>("form"), nullptr, 0);
    XtManageChild(form);
    CXmColorBtn btn;
    NXmColorBtn::sNEIGHBORS n{form, form, nullptr, nullptr};
    FailNothrowAllocation(5);
    EXPECT_EQ(btn.CreateBtn(form, n, {1, 2, 3}), -222);
    FailNothrowAllocation(-1);
    EXPECT_EQ(btn.GetWnd(), nullptr);
    EXPECT_EQ(btn.GetPixmap(), 2u);

    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(form, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    ASSERT_EQ(count, 1u);
    EXPECT_STREQ(XtName(children[0]), ".");
    EXPECT_FALSE(XtIsManaged(children[0]));

    // The object may try again, and makes a new push button.
    EXPECT_EQ(btn.CreateBtn(form, n, {1, 2, 3}), 0);
    XtVaGetValues(form, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(btn.GetWnd(), children[1]);
}

TEST(AllocFailure, ButtonArrayFailureLeavesAnEmptyDialog) {
    kivtest::XTestApp& app = kivtest::XTestApp::Get();
    kivtest::BtnClickRecorder listener;
    // The button array is the module's first allocation of its own.
    FailNothrowAllocation(0);
    EXPECT_EQ(ColorDlg_ShowDialog(app.TopLevel(), &listener), -121);
    FailNothrowAllocation(-1);
    EXPECT_EQ(ColorDlg_GetLastError(), -121);
    EXPECT_STREQ(ColorDlg_GetLastErrorMsg(),
                 "Memory Allocation failure while creating Color Buttons.");
    ASSERT_NE(wColorDlg_MainForm, nullptr);
    EXPECT_FALSE(XtIsManaged(wColorDlg_MainForm));
    EXPECT_EQ(kivtest::Geometry().getCalls, 0);

    NColorTypes::sRGBCOLOR color{9, 9, 9};
    unsigned long pixmap = 5;
    EXPECT_EQ(ColorDlg_GetColorPixmap(color, pixmap), -122);
    ColorDlg_GetNextColor(color, pixmap);
    EXPECT_EQ(color.red, 9);
    EXPECT_EQ(pixmap, 5u);

    // Not tried again: a later showing puts up an empty palette form.
    EXPECT_EQ(ColorDlg_ShowDialog(app.TopLevel(), &listener), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    Cardinal count = 99;
    XtVaGetValues(wColorDlg_PaletteForm, XmNnumChildren, &count, nullptr);
    EXPECT_EQ(count, 0u);
    // Hiding needs the buttons to have been created.
    ColorDlg_HideDialog();
    EXPECT_TRUE(XtIsManaged(wColorDlg_MainForm));
    EXPECT_EQ(ColorDlg_GetLastError(), -121);
}

}  // namespace
