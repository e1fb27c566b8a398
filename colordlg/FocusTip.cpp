// The focused swatch's tool tip (FocusTip.h).
#include "colordlg/FocusTip.h"

#include <X11/Shell.h>
#include <Xm/ToolTipT.h>
#include <Xm/Xm.h>

// Motif 2.3's trait lookup and tool tip traits: weak, so that the library
// loads under a Motif without them and behaves as without tool tips.
extern "C" XtPointer XmeTraitGet(XtPointer object, XrmQuark trait) __attribute__((weak));
extern "C" XrmQuark XmQTtoolTipConfig __attribute__((weak));
extern "C" XrmQuark XmQTtoolTip __attribute__((weak));

namespace NColorDlg {

namespace {

constexpr int kBelowSwatch = 4;  // pixels between the swatch and its tip
constexpr EventMask kFollowed = FocusChangeMask | EnterWindowMask;

Widget g_postedFor = nullptr;  // the swatch whose tip is up, posted here

void TakeDown() {
    if (g_postedFor == nullptr) return;
    XmToolTipConfigTrait config = ToolTipConfigOf(g_postedFor);
    g_postedFor = nullptr;
    if (config != nullptr && config->label != nullptr) XtPopdown(XtParent(config->label));
}

// Below the swatch, kept on its screen.
void Place(Widget tipShell, Widget swatch) {
    Dimension height = 0, tipWidth = 0, tipHeight = 0;
    XtVaGetValues(swatch, XmNheight, &height, nullptr);
    XtVaGetValues(tipShell, XmNwidth, &tipWidth, XmNheight, &tipHeight, nullptr);
    Position x = 0, y = 0;
    XtTranslateCoords(swatch, 0, static_cast<Position>(height + kBelowSwatch), &x, &y);
    Screen* screen = XtScreen(swatch);
    const int maxX = WidthOfScreen(screen) - static_cast<int>(tipWidth);
    const int maxY = HeightOfScreen(screen) - static_cast<int>(tipHeight);
    if (x > maxX) x = static_cast<Position>(maxX);
    if (y > maxY) y = static_cast<Position>(maxY);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    XtVaSetValues(tipShell, XmNx, x, XmNy, y, nullptr);
}

void Post(Widget swatch) {
    XmToolTipConfigTrait config = ToolTipConfigOf(swatch);
    if (config == nullptr || !config->enable || config->label == nullptr || &XmQTtoolTip == nullptr)
        return;
    auto* tip = static_cast<XmToolTipTrait>(XmeTraitGet(swatch, XmQTtoolTip));
    if (tip == nullptr || tip->tool_tip_string == nullptr) return;
    Widget tipShell = XtParent(config->label);
    XtPopdown(tipShell);  // a hover's tip, or the last swatch's
    XtVaSetValues(config->label, XmNlabelString, tip->tool_tip_string, nullptr);
    Place(tipShell, swatch);
    XtPopup(tipShell, XtGrabNone);
    g_postedFor = swatch;
}

// Focus moved by Motif's traversal reaches the swatch as Xt's focus events;
// the event under dispatch tells a key's move from a click's.
void OnSwatchEvent(Widget swatch, XtPointer /*clientData*/, XEvent* event, Boolean* /*goOn*/) {
    if (event->type == FocusIn) {
        XEvent* cause = XtLastEventProcessed(XtDisplay(swatch));
        if (cause != nullptr && cause->type == KeyPress) Post(swatch);
    } else if (g_postedFor == swatch) {  // focus out, or the pointer in
        TakeDown();
    }
}

void OnShellPoppedDown(Widget /*shell*/, XtPointer /*clientData*/, XtPointer /*callData*/) {
    TakeDown();
}

}  // namespace

XmToolTipConfigTrait ToolTipConfigOf(Widget widget) {
    if (XmeTraitGet == nullptr || &XmQTtoolTipConfig == nullptr || widget == nullptr)
        return nullptr;
    Widget root = widget;
    while (XtParent(root) != nullptr) root = XtParent(root);
    return static_cast<XmToolTipConfigTrait>(XmeTraitGet(root, XmQTtoolTipConfig));
}

void FollowFocusWithTips(Widget shell, const Widget* buttons, int count) {
    for (int j = 0; j < count; ++j)
        if (buttons[j] != nullptr)
            // Ahead of Motif's own handlers: a pointer coming in takes this
            // tip down before Motif posts its hover tip.
            XtInsertEventHandler(buttons[j], kFollowed, False, OnSwatchEvent, nullptr, XtListHead);
    if (shell != nullptr) XtAddCallback(shell, XtNpopdownCallback, OnShellPoppedDown, nullptr);
}

void StopFollowingFocus(Widget shell, const Widget* buttons, int count) {
    TakeDown();
    for (int j = 0; j < count; ++j)
        if (buttons[j] != nullptr)
            XtRemoveEventHandler(buttons[j], kFollowed, False, OnSwatchEvent, nullptr);
    if (shell != nullptr) XtRemoveCallback(shell, XtNpopdownCallback, OnShellPoppedDown, nullptr);
}

}  // namespace NColorDlg
