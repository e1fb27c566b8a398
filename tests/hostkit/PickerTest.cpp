// The C face: what it refuses to open, and a picker's whole life under a
// real shell (show, a click, the queries, hide, close), each case in a
// process of its own so that every open is the plug-in's first load.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include <X11/keysym.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/kivpicker.h>

#include "tests/support/XTestApp.h"

namespace {

struct Picks {
    Widget parent = nullptr;
    std::vector<std::string> colors;
};

Widget ParentOf(void* data) {
    return static_cast<Picks*>(data)->parent;
}

void RecordPick(void* data, const KivRgbColor* c) {
    static_cast<Picks*>(data)->colors.push_back(
        std::to_string(c->red) + " " + std::to_string(c->green) + " " + std::to_string(c->blue));
}

bool PluginLoaded() {
    void* handle = dlopen(KIV_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

struct Refusal {
    const char* what;
    const char* plugin;
    bool withHost;
    const char* errorPart;
};

TEST(KivPicker, OpenRefusesWhatItCannotLoadAndSaysWhy) {
    Picks picks;
    const KivPickerHost host = {"test", ParentOf, RecordPick, &picks};
    const Refusal refusals[] = {
        {"a missing file", "/nonexistent/libkivcolorsrvc.so.1", true, "No such file"},
        {"a library that is not the plug-in", KIV_SCOPE_PATH, true, "InitKivPlugin"},
        {"a plug-in without its scope library", "/lib/x86_64-linux-gnu/libm.so.6", true,
         "libkivpicker-scope.so.1"},
        {"no host", KIV_PLUGIN_PATH, false, "No KivPickerHost"},
    };
    for (const Refusal& refusal : refusals) {
        char error[KIV_PICKER_ERROR_SIZE] = "unchanged";
        EXPECT_EQ(KivPickerOpen(refusal.plugin, refusal.withHost ? &host : nullptr, error), nullptr)
            << refusal.what;
        EXPECT_NE(std::string(error).find(refusal.errorPart), std::string::npos)
            << refusal.what << ": " << error;
        EXPECT_EQ(KivPickerOpen(refusal.plugin, refusal.withHost ? &host : nullptr, nullptr),
                  nullptr)
            << refusal.what << ", no buffer";
    }
    EXPECT_FALSE(PluginLoaded()) << "a refused open leaves the plug-in unloaded";
    KivPickerClose(nullptr);
}

TEST(KivPicker, ShowsTheDialogPassesPicksOnAndAnswersTheQueries) {
    kivtest::XTestApp& x = kivtest::XTestApp::Get();
    Picks picks;
    picks.parent = x.TopLevel();
    const KivPickerHost host = {"test", ParentOf, RecordPick, &picks};
    char error[KIV_PICKER_ERROR_SIZE];
    KivPicker* picker = KivPickerOpen(KIV_PLUGIN_PATH, &host, error);
    ASSERT_NE(picker, nullptr) << error;
    EXPECT_STREQ(error, "");
    EXPECT_EQ(KivPickerErrorCode(picker), 0);
    EXPECT_STREQ(KivPickerErrorText(picker), "");

    // Before the first show there are no swatches: nothing is written.
    KivRgbColor color = {250, 120, 130};
    Pixmap swatch = None;
    EXPECT_EQ(KivPickerNearestColor(picker, &color, &swatch), KIV_COLORDLG_ERR_NO_BUTTONS);
    EXPECT_EQ(KivPickerNextColor(picker, &color, &swatch), KIV_COLORDLG_ERR_NO_BUTTONS);
    EXPECT_EQ(color.red, 250);
    EXPECT_EQ(swatch, None);
    EXPECT_EQ(KivPickerErrorCode(picker), KIV_COLORDLG_ERR_NO_BUTTONS);
    EXPECT_STREQ(KivPickerErrorText(picker), "The color dialog has not been shown yet.");
    KivPickerHide(picker);

    ASSERT_EQ(KivPickerShow(picker), 0) << KivPickerErrorText(picker);
    EXPECT_EQ(KivPickerErrorCode(picker), KIV_COLORDLG_ERR_NO_BUTTONS)
        << "a success leaves the last failure readable";
    Widget palette = XtNameToWidget(x.TopLevel(), "*wColorDlg_PaletteForm");
    ASSERT_NE(palette, nullptr);
    WidgetList swatches = nullptr;
    Cardinal count = 0;
    XtVaGetValues(palette, XmNchildren, &swatches, XmNnumChildren, &count, nullptr);
    ASSERT_EQ(count, 32u);
    XmPushButtonCallbackStruct activate = {};
    activate.reason = XmCR_ACTIVATE;
    XtCallCallbacks(swatches[1], XmNactivateCallback, &activate);
    EXPECT_EQ(picks.colors, std::vector<std::string>{"255 128 128"});

    EXPECT_EQ(KivPickerNearestColor(picker, &color, &swatch), 0);
    EXPECT_EQ(color.red, 255);
    EXPECT_EQ(color.green, 128);
    EXPECT_EQ(color.blue, 128);
    EXPECT_NE(swatch, None);
    KivRgbColor next = {0, 0, 0}, after = {0, 0, 0};
    EXPECT_EQ(KivPickerNextColor(picker, &next, nullptr), 0);
    EXPECT_EQ(KivPickerNextColor(picker, &after, &swatch), 0);
    EXPECT_FALSE(next.red == after.red && next.green == after.green && next.blue == after.blue)
        << "the cycle moves on";

    Widget form = XtNameToWidget(x.TopLevel(), "*wColorDlg_MainForm");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(XtIsManaged(form));
    KivPickerHide(picker);
    EXPECT_FALSE(XtIsManaged(form));
    ASSERT_EQ(KivPickerShow(picker), 0);
    EXPECT_TRUE(XtIsManaged(form));

    char second[KIV_PICKER_ERROR_SIZE];
    EXPECT_EQ(KivPickerOpen(KIV_PLUGIN_PATH, &host, second), nullptr)
        << "the plug-in's dialog is one per process";
    EXPECT_STREQ(second, "A picker is open already in this process.");

    KivPickerClose(picker);
    x.Pump();
    EXPECT_FALSE(PluginLoaded()) << "the close unloads the plug-in";
    EXPECT_EQ(x.TakeXErrors(), 0);
}

// A host with no parent to give gets the dialog module's reason.
TEST(KivPicker, AShowWithoutAParentFailsWithTheReason) {
    kivtest::XTestApp::Get();
    Picks picks;  // no parent
    const KivPickerHost host = {nullptr, ParentOf, nullptr, &picks};
    KivPicker* picker = KivPickerOpen(KIV_PLUGIN_PATH, &host, nullptr);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(KivPickerShow(picker), KIV_COLORDLG_ERR_INVALID_PARENT);
    EXPECT_EQ(KivPickerErrorCode(picker), KIV_COLORDLG_ERR_INVALID_PARENT);
    EXPECT_STREQ(KivPickerErrorText(picker), "The specified parent Widget is invalid.");
    KivPickerClose(picker);
}

// What the Xt-style lists saw: one line per call, and the last call data.
struct Calls {
    std::vector<std::string> log;
    KivPickerCallbackStruct last = {};
    XEvent lastEvent = {};
    Widget widget = nullptr;
    KivPicker* picker = nullptr;
    bool removeSelf = false;
};

void Logged(Widget widget, XtPointer clientData, XtPointer callData) {
    auto* calls = static_cast<Calls*>(clientData);
    auto* call = static_cast<KivPickerCallbackStruct*>(callData);
    calls->widget = widget;
    calls->last = *call;
    if (call->event != nullptr) calls->lastEvent = *call->event;
    std::string line =
        call->reason == KIV_CR_PICKED ? "picked " + std::string(call->rgb) : std::string("hidden");
    line += call->event == nullptr ? " by call" : " by event " + std::to_string(call->event->type);
    calls->log.push_back(line);
    if (calls->removeSelf) KivPickerRemoveCallback(calls->picker, KivNpickCallback, Logged, calls);
}

void AlsoLogged(Widget, XtPointer clientData, XtPointer) {
    static_cast<Calls*>(clientData)->log.push_back("second");
}

// The lists as Xt's: order, duplicates, removal from inside a call; the
// call data of a real click (its release, the colour in 16 bits and as
// text, the swatch's pixel as the screen shows it), of Escape, of the
// window manager's way (the shell's popdown) and of KivPickerHide.
TEST(KivPicker, XtStyleListsGiveReasonEventColourAndPixel) {
    kivtest::XTestApp& x = kivtest::XTestApp::Get();
    Picks picks;
    picks.parent = x.TopLevel();
    const KivPickerHost host = {"test", ParentOf, RecordPick, &picks};
    KivPicker* picker = KivPickerOpen(KIV_PLUGIN_PATH, &host, nullptr);
    ASSERT_NE(picker, nullptr);
    Calls calls;
    calls.picker = picker;
    KivPickerAddCallback(picker, KivNpickCallback, Logged, &calls);
    KivPickerAddCallback(picker, KivNpickCallback, AlsoLogged, &calls);
    KivPickerAddCallback(picker, KivNhideCallback, Logged, &calls);
    KivPickerAddCallback(picker, "noSuchCallback", Logged, &calls);         // ignored
    KivPickerRemoveCallback(picker, KivNhideCallback, AlsoLogged, &calls);  // not there

    ASSERT_EQ(KivPickerShow(picker), 0);
    Widget shell = XtNameToWidget(x.TopLevel(), "*wColorDlg_Shell");
    ASSERT_TRUE(x.PumpUntil([&] { return x.IsOnScreen(shell); }));
    WidgetList swatches = nullptr;
    Cardinal count = 0;
    XtVaGetValues(XtNameToWidget(x.TopLevel(), "*wColorDlg_PaletteForm"), XmNchildren, &swatches,
                  XmNnumChildren, &count, nullptr);
    ASSERT_EQ(count, 32u);

    // Swatch 10 is 60 179 113 (#3CB371).
    x.Click(swatches[10]);
    ASSERT_TRUE(x.PumpUntil([&] { return calls.log.size() == 2; }));
    EXPECT_EQ(calls.log, (std::vector<std::string>{"picked #3CB371 by event 5", "second"}));
    EXPECT_EQ(picks.colors, std::vector<std::string>{"60 179 113"}) << "the plain callback too";
    EXPECT_EQ(calls.widget, shell);
    EXPECT_EQ(calls.last.color.red, 60 * 257);
    EXPECT_EQ(calls.last.color.green, 179 * 257);
    EXPECT_EQ(calls.last.color.blue, 113 * 257);
    EXPECT_EQ(calls.last.color.flags, DoRed | DoGreen | DoBlue);
    EXPECT_EQ(calls.lastEvent.xbutton.window, XtWindow(swatches[10]));
    const kivtest::Rect at = x.RootGeometry(swatches[10]);
    EXPECT_EQ(calls.last.color.pixel, x.PixelAt(at.x + at.width / 2, at.y + at.height / 2))
        << "the pixel the swatch shows";
    Pixmap label = None;
    XtVaGetValues(swatches[10], XmNlabelPixmap, &label, nullptr);
    EXPECT_EQ(calls.last.swatch, label);

    // The nearest colour as an XColor: the swatch's pixel too; out of range
    // is refused and the failure stays readable after a success.
    XColor near = {};
    near.red = 62 * 257;
    near.green = 181 * 257;
    near.blue = 110 * 257;
    Pixmap nearSwatch = None;
    ASSERT_EQ(KivPickerNearestXColor(picker, &near, &nearSwatch), 0);
    EXPECT_EQ(near.red, 60 * 257);
    EXPECT_EQ(near.pixel, calls.last.color.pixel);
    EXPECT_EQ(nearSwatch, label);
    for (const KivRgbColor wrong :
         {KivRgbColor{-1, 0, 0}, KivRgbColor{0, 256, 0}, KivRgbColor{0, 0, 1000}}) {
        KivRgbColor color = wrong;
        EXPECT_EQ(KivPickerNearestColor(picker, &color, nullptr), KIV_PICKER_ERR_OUT_OF_RANGE);
        EXPECT_EQ(color.red, wrong.red);
    }
    EXPECT_STREQ(KivPickerErrorText(picker), "A color component is outside 0 to 255.");
    KivRgbColor fine = {10, 20, 30};
    EXPECT_EQ(KivPickerNearestColor(picker, &fine, nullptr), 0);
    EXPECT_EQ(KivPickerErrorCode(picker), KIV_PICKER_ERR_OUT_OF_RANGE);

    // Removed from inside its own call: this call goes on, the next has it not.
    calls.removeSelf = true;
    calls.log.clear();
    x.Click(swatches[1]);
    ASSERT_TRUE(x.PumpUntil([&] { return calls.log.size() == 2; }));
    calls.removeSelf = false;
    x.Click(swatches[2]);
    ASSERT_TRUE(x.PumpUntil([&] { return calls.log.size() == 3; }));
    EXPECT_EQ(calls.log.back(), "second");

    // Hidden three ways: Escape's key, the shell's popdown as a window
    // manager's close does it, and the call.
    calls.log.clear();
    XmProcessTraversal(swatches[3], XmTRAVERSE_CURRENT);
    x.Pump();
    x.Key(XK_Escape);
    ASSERT_TRUE(x.PumpUntil([&] { return calls.log.size() == 1; }));
    EXPECT_EQ(calls.log[0], "hidden by event 2");
    EXPECT_EQ(calls.last.color.pixel, 0u) << "no colour when hidden";
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(KivPickerShow(picker), 0);
        ASSERT_TRUE(x.PumpUntil([&] { return x.IsOnScreen(shell); }));
        if (round == 0)
            XtUnmanageChild(XtNameToWidget(shell, "wColorDlg_MainForm"));
        else
            KivPickerHide(picker);
        x.Pump();
    }
    ASSERT_EQ(calls.log.size(), 3u);
    EXPECT_EQ(calls.log[2], "hidden by call");
    KivPickerHide(picker);
    EXPECT_EQ(calls.log.size(), 3u) << "hiding a hidden dialog reports nothing";

    ASSERT_EQ(KivPickerShow(picker), 0);
    KivPickerClose(picker);
    // Where the shell outlives the plug-in, its popdown calls no list.
    if (Widget still = XtNameToWidget(x.TopLevel(), "wColorDlg_Shell")) XtPopdown(still);
    x.Pump();
    EXPECT_EQ(calls.log.size(), 3u);
    EXPECT_EQ(x.TakeXErrors(), 0);
}

// A parent the host has not yet: each show asks again until there is one.
TEST(KivPicker, AShowAsksForTheParentAgainUntilThereIsOne) {
    kivtest::XTestApp& x = kivtest::XTestApp::Get();
    Picks picks;  // no parent yet
    const KivPickerHost host = {"test", ParentOf, RecordPick, &picks};
    KivPicker* picker = KivPickerOpen(KIV_PLUGIN_PATH, &host, nullptr);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(KivPickerShow(picker), KIV_COLORDLG_ERR_INVALID_PARENT);
    EXPECT_EQ(KivPickerShow(picker), KIV_COLORDLG_ERR_INVALID_PARENT);
    picks.parent = x.TopLevel();
    ASSERT_EQ(KivPickerShow(picker), 0) << KivPickerErrorText(picker);
    Widget shell = XtNameToWidget(x.TopLevel(), "*wColorDlg_Shell");
    EXPECT_TRUE(x.PumpUntil([&] { return x.IsOnScreen(shell); }));
    KivPickerClose(picker);
}

}  // namespace

// A host that closes the picker from inside its colour callback ("one pick
// and done"), through a real click and through Return on the focused
// swatch: the plug-in stays mapped until its code has left the stack, then
// unloads as the click's callback ends.
struct ClosingPicks {
    Widget parent = nullptr;
    KivPicker* picker = nullptr;
    int picks = 0;
};

void CloseOnPick(void* data, const KivRgbColor* /*color*/) {
    auto* p = static_cast<ClosingPicks*>(data);
    ++p->picks;
    KivPickerClose(p->picker);
    p->picker = nullptr;
}

Widget ClosingParentOf(void* data) {
    return static_cast<ClosingPicks*>(data)->parent;
}

TEST(KivPicker, AClosePickedInsideTheColourCallbackUnloadsAsTheClickEnds) {
    kivtest::XTestApp& x = kivtest::XTestApp::Get();
    for (const bool byKey : {false, true}) {
        ClosingPicks picks;
        picks.parent = x.TopLevel();
        const KivPickerHost host = {"test", ClosingParentOf, CloseOnPick, &picks};
        char error[KIV_PICKER_ERROR_SIZE];
        picks.picker = KivPickerOpen(KIV_PLUGIN_PATH, &host, error);
        ASSERT_NE(picks.picker, nullptr) << error;
        ASSERT_EQ(KivPickerShow(picks.picker), 0);
        Widget shell = XtNameToWidget(x.TopLevel(), "*wColorDlg_Shell");
        ASSERT_TRUE(x.PumpUntil([&] { return x.IsOnScreen(shell); }));
        WidgetList swatches = nullptr;
        Cardinal count = 0;
        XtVaGetValues(XtNameToWidget(x.TopLevel(), "*wColorDlg_PaletteForm"), XmNchildren,
                      &swatches, XmNnumChildren, &count, nullptr);
        ASSERT_EQ(count, 32u);
        Widget swatch = swatches[byKey ? 9 : 2];
        if (byKey) {
            XmProcessTraversal(swatch, XmTRAVERSE_CURRENT);
            x.Pump();
            x.Key(XK_Return);
        } else {
            x.Click(swatch);
        }
        ASSERT_TRUE(x.PumpUntil([&] { return picks.picks == 1; })) << (byKey ? "key" : "click");
        x.Pump();
        EXPECT_EQ(picks.picker, nullptr);
        EXPECT_FALSE(PluginLoaded()) << "unloaded once the click's callback ended";
        EXPECT_EQ(x.TakeXErrors(), 0);
    }
}
