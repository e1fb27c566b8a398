// How the dialog ends when the host, not the library, ends it: its shell
// destroyed (with its parent, or on its own after a window manager close
// with XmDESTROY), its display closed, or the library unloaded while it
// exists. In each case the geometry is saved while the shell still exists
// and the widget variables are cleared, so that nothing gone is touched
// later. The swatch pixmaps stay while a host may hold them: they go with
// their display, or with the library.
#include "colordlg/ColorDlgP.h"

#include <X11/StringDefs.h>
#include <Xm/ToolTipCT.h>
#include <Xm/TraitP.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/XmColorBtn.h>

#include "colordlg/SwatchPixmaps.h"

using NColorDlg::g_colorDlgXmState;

// Motif's cache of Xft drawing contexts, one per window it drew a label in.
// Motif keeps an entry after the label's window is gone; the library drops
// the entries of its swatches itself. Weak: a Motif built without Xft has
// neither function, and the library still loads.
struct _XftDraw;
extern "C" _XftDraw* _XmXftDrawCreate(Display* display, Window window) __attribute__((weak));
extern "C" void _XmXftDrawDestroy(Display* display, Window window, _XftDraw* draw)
    __attribute__((weak));

namespace {

// Drops the Xft drawing contexts of the swatch windows. A swatch that was
// drawn has one; asking for the context of one that was never drawn would
// cost a round trip, so only realized swatches of a dialog that was shown
// are asked for.
void DropXftDrawContexts() {
    NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    if (_XmXftDrawCreate == nullptr || _XmXftDrawDestroy == nullptr) return;
    if (state.buttons == nullptr || !NColorDlg::g_geometryRestored) return;
    for (int j = 0; j < state.buttonCount; ++j) {
        Widget button = state.buttons[j].GetWnd();
        if (button == nullptr || !XtIsRealized(button)) continue;
        Display* display = XtDisplay(button);
        if (_XftDraw* draw = _XmXftDrawCreate(display, XtWindow(button)))
            _XmXftDrawDestroy(display, XtWindow(button), draw);
    }
}

// The display whose closing is watched. Xt destroys a display's hook object
// first thing when it closes the display, while the display and everything
// Xt keeps for it still work; its destroy callback is the notice.
Display* g_watchedDisplay = nullptr;

void OnShellDestroyed(Widget widget, XtPointer clientData, XtPointer callData);
void OnDisplayClosing(Widget hooks, XtPointer clientData, XtPointer callData);

void UnwatchDisplay() {
    if (g_watchedDisplay != nullptr)
        XtRemoveCallback(XtHooksOfDisplay(g_watchedDisplay), XtNdestroyCallback, OnDisplayClosing,
                         nullptr);
    g_watchedDisplay = nullptr;
}

void WatchDisplay(Display* display) {
    if (display == g_watchedDisplay) return;
    UnwatchDisplay();
    XtAddCallback(XtHooksOfDisplay(display), XtNdestroyCallback, OnDisplayClosing, nullptr);
    g_watchedDisplay = display;
}

// Removes every callback of the library from the dialog's widgets.
void DetachCallbacks() {
    NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    if (wColorDlg_Shell != nullptr)
        XtRemoveCallback(wColorDlg_Shell, XmNdestroyCallback, OnShellDestroyed, nullptr);
    if (wColorDlg_MainForm != nullptr)
        XtRemoveCallback(wColorDlg_MainForm, XmNunmapCallback, ColorDlg_OnUnmapMainForm, nullptr);
    if (state.buttons == nullptr) return;
    for (int j = 0; j < state.buttonCount; ++j) {
        Widget button = state.buttons[j].GetWnd();
        if (button != nullptr)
            XtRemoveCallback(button, XmNactivateCallback, XmColorBtn_OnClickBtn, &state.buttons[j]);
    }
}

// Back to the unbuilt state: geometry saved once, buttons and widgets
// forgotten (the kept swatch pixmaps stay). The next show builds the dialog
// again, with the same pixmaps on the same screen, and restores its geometry.
void ForgetDialog() {
    NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    DropXftDrawContexts();
    ColorDlg_OnDestroy();
    NColorDlg::g_geometryRestored = false;
    delete[] state.buttons;
    state.buttons = nullptr;
    state.initialized = false;
    wColorDlg_Shell = nullptr;
    wColorDlg_MainForm = nullptr;
    wColorDlg_PaletteForm = nullptr;
    NColorDlg::g_firstShow = true;
    NColorDlg::g_dialogForgotten = true;
}

// Xt calls every destroy callback of a tree before it destroys any widget of
// it, so the whole dialog still exists here.
void OnShellDestroyed(Widget widget, XtPointer /*clientData*/, XtPointer /*callData*/) {
    if (widget == wColorDlg_Shell) ForgetDialog();
}

void OnDisplayClosing(Widget hooks, XtPointer /*clientData*/, XtPointer /*callData*/) {
    Display* display = XtDisplayOfObject(hooks);
    if (display != g_watchedDisplay) return;
    g_watchedDisplay = nullptr;  // its hook object and callback list go with it
    // The widgets outlive their display in memory but can never be used
    // again; the library lets go of them and keeps no callback on them.
    if (wColorDlg_Shell != nullptr && XtDisplay(wColorDlg_Shell) == display) {
        DetachCallbacks();
        ForgetDialog();
    }
    NColorDlg::FreeKeptSwatches(display);
}

// Takes down a tool tip that is on screen, as leaving its swatch would. A
// tip shell popped up after the dialog holds an Xt grab above the dialog's;
// destroying the dialog first would drop both, and Motif would then warn
// of a missing grab as each swatch's tip is removed.
void TakeDownToolTip() {
    Widget root = wColorDlg_Shell;
    while (XtParent(root) != nullptr) root = XtParent(root);
    auto* config = static_cast<XmToolTipConfigTrait>(XmeTraitGet(root, XmQTtoolTipConfig));
    if (config != nullptr && config->label != nullptr) XtPopdown(XtParent(config->label));
}

}  // namespace

void ColorDlg_WatchDialog() {
    if (wColorDlg_Shell == nullptr) return;
    XtAddCallback(wColorDlg_Shell, XmNdestroyCallback, OnShellDestroyed, nullptr);
    WatchDisplay(XtDisplay(wColorDlg_Shell));
}

void ColorDlg_ReleaseDialog() {
    if (wColorDlg_Shell != nullptr) {
        DetachCallbacks();
        DropXftDrawContexts();
        TakeDownToolTip();
        // Inside an event dispatch Xt finishes this at the end of the
        // dispatch; no callback of the library is left to run then.
        XtDestroyWidget(wColorDlg_Shell);
        wColorDlg_Shell = nullptr;
        wColorDlg_MainForm = nullptr;
        wColorDlg_PaletteForm = nullptr;
    }
    UnwatchDisplay();
}
