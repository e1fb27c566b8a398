// Allocation failures in the swatch text generator, the button array and
// the library's texts, made by failing the plug-in's own allocations in this
// process.
#include <gtest/gtest.h>

#include <string>

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/ProjectVersion.h>
#include <kivcolorsrvc/kivcolorsrvc.h>
#include <kivcolorsrvc/internal/XmColorBtn.h>

#include "tests/colordlg/AllocFault.h"
#include "tests/support/FakePluginHost.h"
#include "tests/support/GeometryRecorder.h"
#include "tests/support/Recorders.h"
#include "tests/support/XTestApp.h"

using kivtest::FailNothrowAllocation;
using kivtest::LiveNothrowBlocks;
using NXmColorBtn::CXmColorBtn;

namespace {

// Makes chosen allocations fail and checks that each operation reports its code, gives back what
// it took and works when tried again. FailNothrowAllocation picks one std::nothrow allocation by
// index, while ExhaustHeap makes every throwing one fail. Arming also restarts the counts, so a
// test arms right before the call it measures and passes -1 to disarm. The tests go from the text
// generator through one button and the whole dialog to the exported entry points.
TEST(AllocFailure, XpmTextUsesTwentyThreeAllocations) {
    CXmColorBtn btn;
    char** data = nullptr;
    FailNothrowAllocation(-1);
    ASSERT_EQ(btn.ColorToXpmData({1, 2, 3}, &data), 22);
    // The array of line pointers is one block and its 22 lines are one each, which makes 23. The
    // loop in the next test takes its bound from this number, so the two change together.
    EXPECT_EQ(kivtest::NothrowAllocations(), 23);
    EXPECT_EQ(LiveNothrowBlocks(), 23);
    btn.FreeXpmData(data, 22);
    EXPECT_EQ(LiveNothrowBlocks(), 0);
}

// Fails each of the 23 allocations in turn, with a new button each time so that no error recorded
// by an earlier round can satisfy the checks.
TEST(AllocFailure, EveryXpmAllocationFailureReleasesWhatWasMade) {
    for (int k = 0; k < 23; ++k) {
        SCOPED_TRACE("failing allocation " + std::to_string(k));
        CXmColorBtn btn;
        char** data = reinterpret_cast<char**>(&btn);  // must be reset to null
        FailNothrowAllocation(k);
        EXPECT_EQ(btn.ColorToXpmData({255, 0, 0}, &data), -222);
        EXPECT_EQ(data, nullptr);
        // The generator stops at the first failure: with k = 5, five allocations succeed, the
        // sixth fails and the count is 6.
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
    // The line pointers are copied out first, because the call releases the array that holds them
    // and the test must still free the lines.
    char* lines[22];
    for (int k = 0; k < 22; ++k) lines[k] = data[k];
    btn.FreeXpmData(data, 0);
    EXPECT_EQ(LiveNothrowBlocks(), 22);
    for (char* line : lines) delete[] line;
    EXPECT_EQ(LiveNothrowBlocks(), 0);
}

// Index 5 falls inside the text generation, so the result is the generator's own -222. By then the
// push button widget exists; it stays behind as an unmanaged child of the form, and the object
// does not keep it.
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
    // The children are read again because XmNchildren yields the form's own array, which may move
    // when a child is added. That array belongs to the form and is not freed here.
    XtVaGetValues(form, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    EXPECT_EQ(count, 2u);
    // The leftover from the failed attempt is still child 0, so the new button is child 1.
    EXPECT_EQ(btn.GetWnd(), children[1]);
}

TEST(AllocFailure, AButtonArrayFailureTakesTheTreeDownAndTheNextShowBuildsAgain) {
    kivtest::XTestApp& app = kivtest::XTestApp::Get();
    kivtest::BtnClickRecorder listener;
    // The button array is the module's first allocation of its own after
    // the two that watch the dialog's display.
    FailNothrowAllocation(2);
    EXPECT_EQ(ColorDlg_ShowDialog(app.TopLevel(), &listener), -121);
    FailNothrowAllocation(-1);
    EXPECT_EQ(ColorDlg_GetLastError(), -121);
    EXPECT_STREQ(ColorDlg_GetLastErrorMsg(),
                 "Memory Allocation failure while creating Color Buttons.");
    EXPECT_EQ(wColorDlg_Shell, nullptr) << "no half-built dialog is left";
    EXPECT_EQ(wColorDlg_MainForm, nullptr);
    EXPECT_EQ(kivtest::Geometry().getCalls, 0);

    // The values 9 and 5 are markers: they show below that GetNextColor leaves both arguments
    // alone when there is no palette.
    NColorTypes::sRGBCOLOR color{9, 9, 9};
    unsigned long pixmap = 5;
    EXPECT_EQ(ColorDlg_GetColorPixmap(color, pixmap), -122);
    ColorDlg_GetNextColor(color, pixmap);
    EXPECT_EQ(color.red, 9);
    EXPECT_EQ(pixmap, 5u);

    // Tried again: the next showing builds the whole palette and shows it.
    EXPECT_EQ(ColorDlg_ShowDialog(app.TopLevel(), &listener), 0);
    // A window appears only after the X server has answered, so events are pumped until it is on
    // screen.
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    // Starting from 99 keeps a query that writes nothing from passing as a count of 32.
    Cardinal count = 99;
    XtVaGetValues(wColorDlg_PaletteForm, XmNnumChildren, &count, nullptr);
    EXPECT_EQ(count, 32u);
    EXPECT_EQ(kivtest::Geometry().getCalls, 1);
    ColorDlg_HideDialog();
    EXPECT_FALSE(XtIsManaged(wColorDlg_MainForm));
    // The -122 returned by the palette query above did not replace the -121 either, so that code
    // is returned without being recorded.
    EXPECT_EQ(ColorDlg_GetLastError(), -121) << "a success clears no record";
}

// What libstdc++ would throw when the heap runs out comes back as the
// operation's code and text, or leaves the result as it was.
TEST(AllocFailure, AnExhaustedHeapNeverThrowsIntoTheHost) {
    kivtest::XTestApp& app = kivtest::XTestApp::Get();
    kivtest::FakePluginHost host;
    host.menu.parent = app.TopLevel();
    // Texts longer than std::string keeps without the heap.
    const char kLongText[] = "a plug-in text longer than any short-string buffer";
    const char kRcsId[] = "$Id: module_with_a_long_name.cpp 2.5 2010/01/02 10:00:00 a Exp $";
    // Made while memory is available, and kept as a copy because the check below compares
    // contents: when the text cannot be built, the function still gives its previous result.
    const std::string earlier = _GetProjectVersion("Module", kRcsId);

    // Until the heap is restored only plain values are stored. An assertion in between could
    // itself need memory and throw. Nothrow allocations are not affected by this switch.
    kivtest::ExhaustHeap(true);
    const int init = InitKivPlugin(kLongText, nullptr, &host);
    const char* version = _GetProjectVersion("A module with a rather long name", kRcsId);
    const char* versionEx =
        _GetProjectVersionEx("A module with a rather long name", kRcsId, 1, 2, 1);
    const int show = ColorDlg_ShowDialog(nullptr, nullptr);
    kivtest::ExhaustHeap(false);

    // Copying the text is the first step of OnInitKivPlugin. Its failure returns before GetService
    // is called, which is why the host's log stays empty.
    EXPECT_EQ(init, -1121) << "the initialisation cannot keep its text";
    EXPECT_TRUE(host.log.empty()) << "and stops before asking the host for anything";
    EXPECT_EQ(version, earlier);
    EXPECT_STREQ(versionEx, "");
    EXPECT_EQ(show, -123);
    EXPECT_EQ(ColorDlg_GetLastError(), -123);
    EXPECT_STREQ(ColorDlg_GetLastErrorMsg(), "") << "the code stands, without its text";

    // With memory back, everything works as before.
    EXPECT_EQ(InitKivPlugin(kLongText, nullptr, &host), 0);
    EXPECT_EQ(ColorDlg_ShowDialog(nullptr, nullptr), -123);
    EXPECT_STREQ(ColorDlg_GetLastErrorMsg(), "The specified parent Widget is invalid.");
}

}  // namespace
