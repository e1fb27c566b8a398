// Using the palette without a mouse, and seeing what a swatch is before
// picking it: Motif's own traversal and ArmAndActivate through real key
// presses, and the swatches' tool tips through a real pointer hover.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/ColorDlg.h>

#include "tests/support/DialogWidgets.h"
#include "tests/support/Palette.h"
#include "tests/support/Recorders.h"
#include "tests/support/XTestApp.h"

using kivtest::XTestApp;

namespace {

class Palette : public testing::Test {
  protected:
    void Show(const std::vector<std::string>& resources = {}) {
        app = &XTestApp::Get(resources);
        ASSERT_EQ(ColorDlg_ShowDialog(app->TopLevel(), &listener), 0);
        ASSERT_TRUE(app->PumpUntil([&] { return app->IsOnScreen(wColorDlg_Shell); }));
        swatches = kivtest::Children(wColorDlg_PaletteForm);
        ASSERT_EQ(swatches.size(), 32u);
    }

    // Focus into the dialog, as a window manager gives it.
    void FocusDialog() {
        const kivtest::Rect r = app->RootGeometry(wColorDlg_Shell);
        app->MovePointer(r.x + 1, r.y + 1);
        XSetInputFocus(app->Dpy(), XtWindow(wColorDlg_Shell), RevertToParent, CurrentTime);
        ASSERT_TRUE(app->PumpUntil([&] { return Focused() == 0; }));
    }

    int Focused() {
        Widget w = XmGetFocusWidget(wColorDlg_Shell);
        for (size_t i = 0; i < swatches.size(); ++i)
            if (swatches[i] == w) return static_cast<int>(i);
        return -1;
    }

    // Presses `keysym` and waits until the focus has moved away from `from`.
    void Press(unsigned long keysym, int from) {
        app->Key(keysym);
        app->PumpUntil([&] { return Focused() != from; });
    }

    Widget ToolTipShown() {
        Widget label = XmToolTipGetLabel(app->TopLevel());
        return label != nullptr && app->IsOnScreen(XtParent(label)) ? label : nullptr;
    }

    XTestApp* app = nullptr;
    kivtest::BtnClickRecorder listener;
    std::vector<Widget> swatches;
};

std::string Text(XmString string) {
    char* text = static_cast<char*>(
        XmStringUnparse(string, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    std::string result = text != nullptr ? text : "";
    XtFree(text);
    return result;
}

std::string TipOf(Widget swatch) {
    XmString tip = nullptr;
    XtVaGetValues(swatch, XmNtoolTipString, &tip, nullptr);
    return tip != nullptr ? Text(tip) : "";
}

// The X colour database read here on its own: each colour's first name, and
// for a colour it does not name, the nearest (the first of equals).
std::string ExpectedTip(const NColorTypes::sRGBCOLOR& c, const std::string& nearWord) {
    std::ifstream in("/usr/share/X11/rgb.txt");
    std::string line, best;
    long bestDistance = -1;
    while (std::getline(in, line)) {
        int r, g, b, used = 0;
        if (line.empty() || line[0] == '!' ||
            std::sscanf(line.c_str(), "%d %d %d %n", &r, &g, &b, &used) != 3)
            continue;
        std::string name = line.substr(static_cast<size_t>(used));
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        const long d =
            (r - c.red) * (r - c.red) + (g - c.green) * (g - c.green) + (b - c.blue) * (b - c.blue);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", c.red, c.green, c.blue);
    return std::string(hex) + " " + (bestDistance == 0 ? "" : nearWord + " ") + best;
}

TEST_F(Palette, ArrowKeysFollowTheGridAsMotifTraversesIt) {
    Show();
    FocusDialog();
    struct Step {
        unsigned long key;
        int expected;
    };
    // Right and Left run through the swatches in their order, from row end
    // to the next row's start; Down and Up run along a column and from its
    // end on to the next column; both wrap around the whole palette.
    const Step steps[] = {
        {XK_Right, 1}, {XK_Right, 2}, {XK_Down, 10}, {XK_Down, 18}, {XK_Down, 26},
        {XK_Down, 3},  {XK_Left, 2},  {XK_Left, 1},  {XK_Left, 0},  {XK_Left, 31},
        {XK_Right, 0}, {XK_Up, 31},   {XK_Up, 23},   {XK_Down, 31}, {XK_Down, 0},
    };
    int at = 0;
    for (const Step& s : steps) {
        Press(s.key, at);
        EXPECT_EQ(Focused(), s.expected) << "from " << at;
        at = Focused();
    }
    // From 7 at a row's end, Right goes on to the next row.
    for (int i = at; i != 7;) {
        Press(XK_Right, i);
        i = Focused();
        ASSERT_GE(i, 0);
    }
    Press(XK_Right, 7);
    EXPECT_EQ(Focused(), 8);
}

TEST_F(Palette, SpacePicksTheFocusedSwatchAsAClickDoes) {
    Show();
    FocusDialog();
    Press(XK_Down, 0);
    Press(XK_Right, 8);
    ASSERT_EQ(Focused(), 9);
    app->Key(XK_space);
    ASSERT_TRUE(app->PumpUntil([&] { return listener.clicks.size() == 1; }));
    EXPECT_TRUE(kivtest::SameColor(listener.clicks[0].color, kivtest::kPalette[9]));
    EXPECT_EQ(listener.clicks[0].pixmap, kivtest::LabelPixmapOf(swatches[9]));

    // A second Space is a second pick of the same swatch.
    app->Key(XK_space);
    ASSERT_TRUE(app->PumpUntil([&] { return listener.clicks.size() == 2; }));
    EXPECT_TRUE(kivtest::SameColor(listener.clicks[1].color, kivtest::kPalette[9]));
}

// Return and KP_Enter pick the focused swatch as Space does; Escape hides
// the dialog as a window manager's close does, and the next show brings it
// back with its listener.
TEST_F(Palette, ReturnAndKeypadEnterPickAndEscapeHides) {
    Show();
    FocusDialog();
    Press(XK_Right, 0);
    ASSERT_EQ(Focused(), 1);
    const unsigned long keys[] = {XK_Return, XK_KP_Enter};
    for (size_t k = 0; k < 2; ++k) {
        app->Key(keys[k]);
        ASSERT_TRUE(app->PumpUntil([&] { return listener.clicks.size() == k + 1; })) << k;
        EXPECT_TRUE(kivtest::SameColor(listener.clicks[k].color, kivtest::kPalette[1]));
    }
    app->Settle(100);
    EXPECT_EQ(listener.clicks.size(), 2u) << "one pick a key";

    app->Key(XK_Escape);
    ASSERT_TRUE(app->PumpUntil([&] { return !XtIsManaged(wColorDlg_MainForm); }));
    ASSERT_TRUE(app->PumpUntil([&] { return !app->IsOnScreen(wColorDlg_Shell); }));
    ASSERT_EQ(ColorDlg_ShowDialog(app->TopLevel(), &listener), 0);
    ASSERT_TRUE(app->PumpUntil([&] { return app->IsOnScreen(wColorDlg_Shell); }));
    app->Click(swatches[2]);
    ASSERT_TRUE(app->PumpUntil([&] { return listener.clicks.size() == 3; }));
}

// A host whose focus follows the pointer: the dialog keeps explicit focus,
// so the arrows still move among the swatches.
TEST_F(Palette, ArrowsMoveInAPointerFocusHost) {
    Show({"*keyboardFocusPolicy: POINTER"});
    unsigned char policy = XmPOINTER;
    XtVaGetValues(wColorDlg_Shell, XmNkeyboardFocusPolicy, &policy, nullptr);
    EXPECT_EQ(policy, XmEXPLICIT);
    FocusDialog();
    Press(XK_Right, 0);
    EXPECT_EQ(Focused(), 1);
    Press(XK_Down, 1);
    EXPECT_EQ(Focused(), 9);
}

TEST_F(Palette, HoveringShowsTheSwatchColorWhenTheHostEnablesToolTips) {
    Show({"*toolTipEnable: True", "*toolTipPostDelay: 100"});
    for (int index : {5, 24}) {
        const kivtest::Rect r = app->RootGeometry(swatches[index]);
        app->MovePointer(r.CenterX() - 1, r.CenterY());
        app->MovePointer(r.CenterX(), r.CenterY());
        ASSERT_TRUE(app->PumpUntil([&] { return ToolTipShown() != nullptr; })) << index;
        XmString shown = nullptr;
        XtVaGetValues(ToolTipShown(), XmNlabelString, &shown, nullptr);
        char* text = static_cast<char*>(XmStringUnparse(shown, nullptr, XmCHARSET_TEXT,
                                                        XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
        EXPECT_STREQ(text, index == 5 ? "#BDB76B dark khaki" : "#000000 black");
        XtFree(text);
        XmStringFree(shown);
        // Leave, so that the next hover posts afresh.
        app->MovePointer(0, 0);
        app->PumpUntil([&] { return ToolTipShown() == nullptr; });
    }
    EXPECT_TRUE(listener.clicks.empty());
}

// Every swatch's tip names its X colour, or the nearest one as near; a
// host's own word for "near" comes from its resources.
TEST_F(Palette, EverySwatchsTipNamesItsColourOrTheNearest) {
    Show({"*wColorDlg_Shell.nearWord: nahe"});
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(TipOf(swatches[i]), ExpectedTip(kivtest::kPalette[i], "nahe")) << i;
    EXPECT_EQ(TipOf(swatches[10]), "#3CB371 medium sea green");
    EXPECT_EQ(TipOf(swatches[1]), "#FF8080 nahe salmon");
    EXPECT_EQ(TipOf(swatches[8]), "#B5B5B5 gray71");
}

// A keyboard user sees the tip of the swatch the arrows move to, where the
// host enables tool tips: Motif's own tip, below the swatch; the pointer
// coming in, or hiding the dialog, takes it down.
TEST_F(Palette, TheSwatchAKeyFocusesShowsItsTip) {
    Show({"*toolTipEnable: True", "*toolTipPostDelay: 100"});
    FocusDialog();
    // The pointer away from every swatch (the focus stays where it was
    // set): no hover tip may come up in between, however slow the run.
    Screen* screen = DefaultScreenOfDisplay(app->Dpy());
    app->MovePointer(WidthOfScreen(screen) - 1, HeightOfScreen(screen) - 1);
    ASSERT_TRUE(app->PumpUntil([&] { return ToolTipShown() == nullptr; }));
    app->Settle(300);  // past the hover tip's post delay
    ASSERT_EQ(ToolTipShown(), nullptr);
    for (const auto& step : {std::pair<unsigned long, int>{XK_Right, 1}, {XK_Down, 9}}) {
        Press(step.first, Focused());
        ASSERT_EQ(Focused(), step.second);
        ASSERT_TRUE(app->PumpUntil([&] { return ToolTipShown() != nullptr; })) << step.second;
        XmString shown = nullptr;
        XtVaGetValues(ToolTipShown(), XmNlabelString, &shown, nullptr);
        EXPECT_EQ(Text(shown), TipOf(swatches[static_cast<size_t>(step.second)]));
        XmStringFree(shown);
        const kivtest::Rect tip = app->RootGeometry(XtParent(ToolTipShown()));
        const kivtest::Rect swatch = app->RootGeometry(swatches[static_cast<size_t>(step.second)]);
        EXPECT_GT(tip.y, swatch.y) << "below the swatch";
    }
    ColorDlg_HideDialog();
    EXPECT_TRUE(app->PumpUntil([&] { return ToolTipShown() == nullptr; }));
    EXPECT_TRUE(listener.clicks.empty());
}

TEST_F(Palette, NoFocusTipWhereTheHostLeavesTipsOff) {
    Show();
    FocusDialog();
    Press(XK_Right, 0);
    ASSERT_EQ(Focused(), 1);
    app->Settle(500);
    EXPECT_EQ(ToolTipShown(), nullptr);
}

TEST_F(Palette, NoToolTipWhereTheHostLeavesThemOff) {
    Show();
    Boolean enabled = True;
    XtVaGetValues(app->TopLevel(), XmNtoolTipEnable, &enabled, nullptr);
    EXPECT_FALSE(enabled);
    const kivtest::Rect r = app->RootGeometry(swatches[5]);
    app->MovePointer(r.CenterX() - 1, r.CenterY());
    app->MovePointer(r.CenterX(), r.CenterY());
    app->Settle(1500);  // well past any post delay
    EXPECT_EQ(ToolTipShown(), nullptr);
    // The library changed nothing of the host's shell.
    XtVaGetValues(app->TopLevel(), XmNtoolTipEnable, &enabled, nullptr);
    EXPECT_FALSE(enabled);
    // The tip is there all the same, for a host that turns tool tips on.
    XmString tip = nullptr;
    XtVaGetValues(swatches[5], XmNtoolTipString, &tip, nullptr);
    EXPECT_NE(tip, nullptr);
}

}  // namespace
