// The color swatch button on real Motif: creation arguments, the XPM swatch
// text (checked line by line and parsed by libXpm), clicks, pixmap
// ownership and the failure codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <X11/Shell.h>
#include <X11/xpm.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/internal/XmColorBtn.h>

#include "tests/support/DialogWidgets.h"
#include "tests/support/Recorders.h"
#include "tests/colordlg/XInterpose.h"
#include "tests/support/XTestApp.h"

using kivtest::Calls;
using kivtest::XTestApp;
using NXmColorBtn::CXmColorBtn;
using NXmColorBtn::sNEIGHBORS;

namespace {

// Tests drive CXmColorBtn on a live display and compare what the object reports with what the
// toolkit really holds. Toolkit calls made on the way are recorded in the structure behind
// Calls(), which SetUp replaces before each test, so counts and lists of freed pixmaps start
// afresh. The application object is shared by the tests, so X errors are collected from it with
// TakeXErrors where a test cares about them. Inner scopes decide when a button's destructor runs,
// and the checks after the closing brace look at what it did.
class ColorBtn : public testing::Test {
  protected:
    void SetUp() override {
        form = XmCreateForm(app.TopLevel(), const_cast<char*>("form"), nullptr, 0);
        XtManageChild(form);
        app.Pump();
        // This comes last, so that calls recorded by an earlier test or while the form was set up
        // are not counted. It also drops a failXpmWith left behind by an earlier test.
        Calls() = kivtest::XCalls();
    }

    // XtVaGetValues writes through the address with the size of the resource, so n has to be a
    // Cardinal, the type of XmNnumChildren.
    Cardinal ChildCount() {
        Cardinal n = 0;
        XtVaGetValues(form, XmNnumChildren, &n, nullptr);
        return n;
    }

    XTestApp& app = XTestApp::Get();
    Widget form = nullptr;
};

// Joins the recorded arguments in call order, so one string comparison checks names, values and
// order together. Each entry ends in a space, the last one too, so expected texts must end in a
// space as well.
std::string ArgNames(const std::vector<kivtest::RecordedArg>& args) {
    std::string names;
    for (const auto& a : args) names += a.name + "=" + std::to_string(a.value) + " ";
    return names;
}

TEST_F(ColorBtn, FirstSwatchOfTheGridGetsFiveArguments) {
    CXmColorBtn btn;
    // The neighbours are given in the order left, top, right, bottom. A side whose neighbour is
    // the parent form is attached to the form (1), and a null side is not attached (0).
    sNEIGHBORS n{form, form, nullptr, nullptr};
    ASSERT_EQ(btn.CreateBtn(form, n, {255, 128, 128}), 0);
    EXPECT_EQ(Calls().lastPushButtonName, ".");
    const std::string expected = std::string(XmNleftAttachment) + "=1 " + XmNtopAttachment + "=1 " +
                                 XmNrightAttachment + "=0 " + XmNbottomAttachment + "=0 " +
                                 XmNlabelType + "=1 ";
    EXPECT_EQ(ArgNames(Calls().lastPushButtonArgs), expected);

    EXPECT_NE(btn.GetWnd(), nullptr);
    EXPECT_EQ(XtParent(btn.GetWnd()), form);
    EXPECT_TRUE(XtIsManaged(btn.GetWnd()));
    Pixmap label = 0;
    XtVaGetValues(btn.GetWnd(), XmNlabelPixmap, &label, nullptr);
    // The widget must show the very pixmap the object owns, since the object is the one that frees
    // it.
    EXPECT_EQ(label, btn.GetPixmap());
    EXPECT_NE(btn.GetPixmap(), static_cast<unsigned long>(XmUNSPECIFIED_PIXMAP));
    EXPECT_EQ(XtHasCallbacks(btn.GetWnd(), XmNactivateCallback), XtCallbackHasSome);
    EXPECT_EQ(btn.GetErrCode(), 0);
    EXPECT_STREQ(btn.GetErrMsg(), "");
}

// A null side or the parent form adds one argument, the attachment alone. Any other widget adds
// two, the attachment and the widget it refers to.
TEST_F(ColorBtn, ArgumentListPerNeighbourKind) {
    Widget other1 = XmCreateForm(form, const_cast<char*>("a"), nullptr, 0);
    Widget other2 = XmCreateForm(form, const_cast<char*>("b"), nullptr, 0);
    struct Case {
        sNEIGHBORS n;
        std::string expected;
    };
    const auto none = [](const char* side) { return std::string(side) + "=0 "; };
    const auto formEdge = [](const char* side) { return std::string(side) + "=1 "; };
    // Argument values are recorded as integers, so the widget pointer is converted to XtArgVal
    // before it is printed.
    const auto widget = [](const char* side, const char* res, Widget w) {
        return std::string(side) + "=3 " + res + "=" +
               std::to_string(reinterpret_cast<XtArgVal>(w)) + " ";
    };
    const std::string label = std::string(XmNlabelType) + "=1 ";
    const Case cases[] = {
        {{nullptr, nullptr, nullptr, nullptr},
         none(XmNleftAttachment) + none(XmNtopAttachment) + none(XmNrightAttachment) +
             none(XmNbottomAttachment) + label},
        {{other1, other2, other1, other2},
         widget(XmNleftAttachment, XmNleftWidget, other1) +
             widget(XmNtopAttachment, XmNtopWidget, other2) +
             widget(XmNrightAttachment, XmNrightWidget, other1) +
             widget(XmNbottomAttachment, XmNbottomWidget, other2) + label},
        {{other1, other2, nullptr, nullptr},
         widget(XmNleftAttachment, XmNleftWidget, other1) +
             widget(XmNtopAttachment, XmNtopWidget, other2) + none(XmNrightAttachment) +
             none(XmNbottomAttachment) + label},
        {{nullptr, form, form, other1},
         none(XmNleftAttachment) + formEdge(XmNtopAttachment) + formEdge(XmNrightAttachment) +
             widget(XmNbottomAttachment, XmNbottomWidget, other1) + label},
    };
    // Four attachments and the label type make 5, and each neighbour that is a widget other than
    // the form adds one: four of them give 9, two give 7, one gives 6.
    const size_t counts[] = {5, 9, 7, 6};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        CXmColorBtn btn;
        sNEIGHBORS n = cases[i].n;
        ASSERT_EQ(btn.CreateBtn(form, n, {1, 2, 3}), 0);
        EXPECT_EQ(Calls().lastPushButtonArgs.size(), counts[i]) << "case " << i;
        EXPECT_EQ(ArgNames(Calls().lastPushButtonArgs), cases[i].expected) << "case " << i;
    }
}

TEST_F(ColorBtn, NullParentFailsWithoutAnyXCall) {
    CXmColorBtn btn;
    sNEIGHBORS n{nullptr, nullptr, nullptr, nullptr};
    // NextRequest gives the serial number of the next X request, so an unchanged number proves
    // that nothing was sent, even by calls the recorder does not count.
    const unsigned long before = NextRequest(app.Dpy());
    EXPECT_EQ(btn.CreateBtn(nullptr, n, {1, 2, 3}), -223);
    EXPECT_EQ(NextRequest(app.Dpy()), before);
    EXPECT_EQ(Calls().createPushButton, 0);
    EXPECT_EQ(btn.GetErrCode(), -223);
    EXPECT_STREQ(btn.GetErrMsg(), "Cannot create a button without a parent form.");
    EXPECT_EQ(btn.GetWnd(), nullptr);
    // 2 is XmUNSPECIFIED_PIXMAP, which the object reports while it holds no pixmap of its own.
    EXPECT_EQ(btn.GetPixmap(), 2u);
}

TEST_F(ColorBtn, SecondCreationFailsBeforeLookingAtTheParent) {
    CXmColorBtn btn;
    sNEIGHBORS n{form, form, nullptr, nullptr};
    ASSERT_EQ(btn.CreateBtn(form, n, {1, 2, 3}), 0);
    const Widget first = btn.GetWnd();
    const unsigned long pixmap = btn.GetPixmap();
    const Cardinal children = ChildCount();

    // A null parent alone would give -223. Getting -221 here shows that the check for an existing
    // button runs first.
    EXPECT_EQ(btn.CreateBtn(nullptr, n, {4, 5, 6}), -221);
    EXPECT_EQ(btn.CreateBtn(form, n, {4, 5, 6}), -221);
    EXPECT_EQ(btn.GetErrCode(), -221);
    EXPECT_STREQ(btn.GetErrMsg(), "Cannot create a button more than once.");
    // The refused calls must leave no half-made widget in the form and must not replace the first
    // button or its pixmap.
    EXPECT_EQ(ChildCount(), children);
    EXPECT_EQ(Calls().createPushButton, 1);
    EXPECT_EQ(btn.GetWnd(), first);
    EXPECT_EQ(btn.GetPixmap(), pixmap);
}

TEST_F(ColorBtn, XpmTextLineByLine) {
    struct Case {
        NColorTypes::sRGBCOLOR rgb;
        const char* colorLine;
    };
    // Each channel is written as the low 16 bits of its value times 257, which doubles the byte
    // for 0 to 255: 128 gives 32896, or 8080. Values outside that range wrap instead of being
    // refused: 256 gives 65792, which leaves 0100, and -1 gives -257, which leaves FEFF.
    const Case cases[] = {
        {{255, 128, 128}, ". c #FFFF80808080"}, {{0, 0, 0}, ". c #000000000000"},
        {{255, 255, 255}, ". c #FFFFFFFFFFFF"}, {{103, 226, 29}, ". c #6767E2E21D1D"},
        {{256, -1, 1}, ". c #0100FEFF0101"},    {{-32768, 32767, -300}, ". c #80007EFFD2D4"},
    };
    for (const Case& c : cases) {
        CXmColorBtn btn;
        char** data = nullptr;
        // The result is the number of strings: one header, one color line and 20 rows of pixels.
        // The caller owns them and passes the same count to FreeXpmData.
        ASSERT_EQ(btn.ColorToXpmData(c.rgb, &data), 22);
        ASSERT_NE(data, nullptr);
        EXPECT_STREQ(data[0], "20 20 1 1");
        EXPECT_STREQ(data[1], c.colorLine);
        // Five characters for ". c #" and three channels of four hex digits make 17, whatever the
        // values, negative ones included.
        EXPECT_EQ(std::strlen(data[1]), 17u);
        for (int row = 2; row < 22; ++row) EXPECT_STREQ(data[row], "....................") << row;

        // libXpm itself accepts it as a 20 by 20 image of that one color.
        XpmImage image{};
        XpmInfo info{};  // valuemask 0: no extra information asked for
        ASSERT_EQ(XpmCreateXpmImageFromData(data, &image, &info), XpmSuccess) << c.colorLine;
        EXPECT_EQ(image.width, 20u);
        EXPECT_EQ(image.height, 20u);
        EXPECT_EQ(image.ncolors, 1u);
        EXPECT_EQ(image.cpp, 1u);
        EXPECT_STREQ(image.colorTable[0].string, ".");
        // The offset of 4 skips ". c ", so that only the color from the # on is compared.
        EXPECT_STREQ(image.colorTable[0].c_color, c.colorLine + 4);
        XpmFreeXpmImage(&image);
        XpmFreeXpmInfo(&info);
        btn.FreeXpmData(data, 22);
    }
}

TEST_F(ColorBtn, XpmDataNeedsAnAddress) {
    CXmColorBtn btn;
    // The code is the same as for a missing parent form, so only the message tells the two
    // failures apart.
    EXPECT_EQ(btn.ColorToXpmData({1, 2, 3}, nullptr), -223);
    EXPECT_EQ(btn.GetErrCode(), -223);
    EXPECT_STREQ(btn.GetErrMsg(), "Invalid address to return Xpm Data.");
    btn.FreeXpmData(nullptr, 22);  // does nothing
}

TEST_F(ColorBtn, ClickReachesTheReceiverThroughRealInput) {
    kivtest::BtnClickRecorder receiver;
    CXmColorBtn btn;
    // The receiver is set before the button exists and must still get its clicks. It is declared
    // before btn, so it outlives the object that points to it.
    btn(&receiver);
    sNEIGHBORS n{form, form, nullptr, nullptr};
    ASSERT_EQ(btn.CreateBtn(form, n, {189, 183, 107}), 0);
    // A click sent before the window is on screen would not reach the button.
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(btn.GetWnd()); }));
    for (size_t k = 1; k <= 2; ++k) {
        app.Click(btn.GetWnd());
        // Waiting for exactly k clicks before the next one shows that each press is reported once
        // and that the callback stays in place after the first.
        ASSERT_TRUE(app.PumpUntil([&] { return receiver.clicks.size() == k; }));
        EXPECT_EQ(receiver.clicks.back().color.red, 189);
        EXPECT_EQ(receiver.clicks.back().color.green, 183);
        EXPECT_EQ(receiver.clicks.back().color.blue, 107);
        EXPECT_EQ(receiver.clicks.back().pixmap, btn.GetPixmap());
    }
    // Null silences clicks.
    btn(nullptr);
    app.Click(btn.GetWnd());
    // A click that must not arrive cannot be waited for, so the test gives it time to turn up
    // before counting.
    app.Settle(300);
    EXPECT_EQ(receiver.clicks.size(), 2u);
}

TEST_F(ColorBtn, ClickReportingWithoutReceiverOrButton) {
    CXmColorBtn btn;
    btn.OnClick();                                     // no receiver: nothing
    XmColorBtn_OnClickBtn(nullptr, nullptr, nullptr);  // no object: nothing

    kivtest::BtnClickRecorder receiver;
    btn(&receiver);
    // The callback finds its object through the second argument alone, so a null widget does no
    // harm. A button never created reports black and the unspecified pixmap.
    XmColorBtn_OnClickBtn(nullptr, &btn, nullptr);
    ASSERT_EQ(receiver.clicks.size(), 1u);
    EXPECT_EQ(receiver.clicks[0].color.red, 0);
    EXPECT_EQ(receiver.clicks[0].color.green, 0);
    EXPECT_EQ(receiver.clicks[0].color.blue, 0);
    EXPECT_EQ(receiver.clicks[0].pixmap, 2u);
    EXPECT_EQ(btn.GetWnd(), nullptr);
    EXPECT_EQ(btn.GetPixmap(), 2u);
}

TEST_F(ColorBtn, DestructorFreesTheCreatedPixmapOnceAndLeavesTheWidget) {
    unsigned long pixmap = 0;
    Widget widget = nullptr;
    {
        // The blank object is destroyed in the same scope, so the single freed pixmap below also
        // shows that it frees nothing.
        CXmColorBtn blank;
        CXmColorBtn created;
        sNEIGHBORS n{form, form, nullptr, nullptr};
        ASSERT_EQ(created.CreateBtn(form, n, {1, 2, 3}), 0);
        pixmap = created.GetPixmap();
        widget = created.GetWnd();
    }
    ASSERT_EQ(Calls().freedPixmaps.size(), 1u);
    EXPECT_EQ(Calls().freedPixmaps[0], pixmap);
    // The push button is still a child of the form.
    EXPECT_EQ(XtParent(widget), form);
    EXPECT_TRUE(XtIsManaged(widget));
    // X errors arrive asynchronously. XSync waits until the server has handled every request, so
    // an error from a bad free would be counted by now.
    XSync(app.Dpy(), False);
    EXPECT_EQ(app.TakeXErrors(), 0);
}

// The host destroys its button object while the push button lives on: the
// push button keeps neither the freed pixmap nor a callback into the dead
// object, and draws and takes clicks as before (the memory checkers watch).
TEST_F(ColorBtn, AnObjectDestroyedBeforeItsPushButtonLeavesItDetached) {
    // Allocated on the heap so that the object can be deleted while its push button is still on
    // screen.
    auto* btn = new CXmColorBtn;
    sNEIGHBORS n{form, form, nullptr, nullptr};
    ASSERT_EQ(btn->CreateBtn(form, n, {255, 128, 128}), 0);
    Widget push = btn->GetWnd();
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(push); }));
    delete btn;

    EXPECT_EQ(kivtest::LabelPixmapOf(push), static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
    EXPECT_EQ(XtHasCallbacks(push, XmNactivateCallback), XtCallbackHasNone);
    // A width and height of 0 cover the whole window, and True asks for an Expose event, which
    // makes the button redraw without the freed pixmap.
    XClearArea(app.Dpy(), XtWindow(push), 0, 0, 0, 0, True);
    app.Click(push);
    app.Settle(50);
    EXPECT_EQ(app.TakeXErrors(), 0);
}

// The push button goes first (with its form): the object notices, and its
// destructor frees the pixmap and touches no widget.
TEST_F(ColorBtn, APushButtonDestroyedFirstIsNoticed) {
    unsigned long pixmap = 0;
    {
        CXmColorBtn btn;
        sNEIGHBORS n{form, form, nullptr, nullptr};
        ASSERT_EQ(btn.CreateBtn(form, n, {1, 2, 3}), 0);
        pixmap = btn.GetPixmap();
        // Destroying the form destroys the push button with it, while btn is still in scope.
        XtDestroyWidget(form);
        app.Pump();
        EXPECT_EQ(btn.GetWnd(), nullptr);
        EXPECT_EQ(btn.GetPixmap(), pixmap) << "the pixmap stays the object's";
    }
    ASSERT_EQ(Calls().freedPixmaps.size(), 1u);
    EXPECT_EQ(Calls().freedPixmaps[0], pixmap);
    XSync(app.Dpy(), False);
    EXPECT_EQ(app.TakeXErrors(), 0);
}

// The display closes first: the pixmap goes while the display still works,
// and the destructor touches nothing of it.
TEST_F(ColorBtn, ADisplayClosedFirstIsNoticed) {
    // A context of its own lets this test close a display without ending the connection the other
    // tests share.
    XtAppContext context = XtCreateApplicationContext();
    int argc = 1;
    char name[] = "closing";
    char* argv[] = {name, nullptr};
    Display* dpy = XtOpenDisplay(context, nullptr, name, "Closing", nullptr, 0, &argc, argv);
    ASSERT_NE(dpy, nullptr);
    Widget shell = XtVaAppCreateShell(name, "Closing", applicationShellWidgetClass, dpy, nullptr);
    Widget own = XmCreateForm(shell, const_cast<char*>("form"), nullptr, 0);
    XtManageChild(own);
    XtRealizeWidget(shell);
    CXmColorBtn btn;
    sNEIGHBORS n{own, own, nullptr, nullptr};
    ASSERT_EQ(btn.CreateBtn(own, n, {4, 5, 6}), 0);
    const unsigned long pixmap = btn.GetPixmap();
    XtDestroyApplicationContext(context);
    EXPECT_EQ(btn.GetWnd(), nullptr);
    // Unlike after the loss of the widget alone, the pixmap is given up too, as its id means
    // nothing once the display is closed.
    EXPECT_EQ(btn.GetPixmap(), 2u);
    // Motif frees pixmaps of its own as the display closes.
    const auto& freed = Calls().freedPixmaps;
    // btn is still alive here, so this one free happened while the display was closing and not in
    // the destructor.
    EXPECT_EQ(std::count(freed.begin(), freed.end(), pixmap), 1);
}

TEST_F(ColorBtn, BlankButtonMakesNoXCallWhenDestroyed) {
    // Read before the object is constructed, so both its constructor and its destructor are
    // covered.
    const unsigned long before = NextRequest(app.Dpy());
    { CXmColorBtn blank; }
    EXPECT_EQ(NextRequest(app.Dpy()), before);
    EXPECT_TRUE(Calls().freedPixmaps.empty());
}

TEST_F(ColorBtn, FailedPixmapCreationLeavesTheUnspecifiedPixmap) {
    Calls().failXpmWith = XpmNoMemory;
    {
        kivtest::BtnClickRecorder receiver;
        CXmColorBtn btn;
        btn(&receiver);
        sNEIGHBORS n{form, form, nullptr, nullptr};
        // A missing swatch does not make creation fail: the button exists and returns 0, only
        // without a picture.
        EXPECT_EQ(btn.CreateBtn(form, n, {10, 20, 30}), 0);
        EXPECT_NE(btn.GetWnd(), nullptr);
        EXPECT_EQ(btn.GetPixmap(), 2u);
        Pixmap label = 0;
        XtVaGetValues(btn.GetWnd(), XmNlabelPixmap, &label, nullptr);
        EXPECT_EQ(label, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
        btn.OnClick();
        ASSERT_EQ(receiver.clicks.size(), 1u);
        // The color is kept apart from the pixmap, so clicks still report the right one.
        EXPECT_EQ(receiver.clicks[0].color.blue, 30);
        EXPECT_EQ(receiver.clicks[0].pixmap, 2u);
    }
    // The unspecified pixmap is a marker and not a server resource, so it must never be passed to
    // a free call.
    EXPECT_TRUE(Calls().freedPixmaps.empty());
    app.Pump();
    EXPECT_EQ(app.TakeXErrors(), 0);
}

}  // namespace
