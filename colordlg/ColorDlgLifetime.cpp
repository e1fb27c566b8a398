// How the dialog ends when the host, not the library, ends it: its shell
// destroyed (with its parent, or on its own after a window manager close
// with XmDESTROY), its display closed, or the library unloaded while it
// exists. In each case the geometry is saved while the shell still exists,
// the swatch pixmaps are freed while the display is still open, and the
// widget variables are cleared, so that nothing gone is touched later.
#include "colordlg/ColorDlgP.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>  // XAddExtension, XESetCloseDisplay
#include <Xm/ToolTipCT.h>
#include <Xm/TraitP.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/XmColorBtn.h>

using NColorDlg::g_colorDlgXmState;

namespace {

// The display whose closing is watched, through an extension entry of its
// own: Xlib calls its close hook at the start of XCloseDisplay, while the
// connection still works.
Display* g_watchedDisplay = nullptr;
int g_watchExtension = 0;

void OnShellDestroyed(Widget widget, XtPointer clientData, XtPointer callData);
int OnDisplayClosing(Display* display, XExtCodes* codes);

void WatchDisplay(Display* display) {
    if (display == g_watchedDisplay) return;
    if (g_watchedDisplay != nullptr) XESetCloseDisplay(g_watchedDisplay, g_watchExtension, nullptr);
    g_watchedDisplay = nullptr;
    XExtCodes* codes = XAddExtension(display);
    if (codes == nullptr) return;
    XESetCloseDisplay(display, codes->extension, OnDisplayClosing);
    g_watchedDisplay = display;
    g_watchExtension = codes->extension;
}

void UnwatchDisplay() {
    if (g_watchedDisplay != nullptr) XESetCloseDisplay(g_watchedDisplay, g_watchExtension, nullptr);
    g_watchedDisplay = nullptr;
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

// Back to the unbuilt state: geometry saved once, pixmaps freed, widgets
// forgotten. The next show builds the dialog again and restores its geometry.
void ForgetDialog() {
    NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    ColorDlg_OnDestroy();
    NColorDlg::g_geometryRestored = false;
    delete[] state.buttons;
    state.buttons = nullptr;
    state.initialized = false;
    wColorDlg_Shell = nullptr;
    wColorDlg_MainForm = nullptr;
    wColorDlg_PaletteForm = nullptr;
    NColorDlg::g_firstShow = true;
}

// Xt calls every destroy callback of a tree before it destroys any widget of
// it, so the whole dialog still exists here.
void OnShellDestroyed(Widget widget, XtPointer /*clientData*/, XtPointer /*callData*/) {
    if (widget == wColorDlg_Shell) ForgetDialog();
}

int OnDisplayClosing(Display* display, XExtCodes* /*codes*/) {
    if (display != g_watchedDisplay) return 0;
    g_watchedDisplay = nullptr;
    // The widgets outlive their display in memory but can never be used
    // again; the library lets go of them and keeps no callback on them.
    if (wColorDlg_Shell != nullptr && XtDisplay(wColorDlg_Shell) == display) {
        DetachCallbacks();
        ForgetDialog();
    }
    return 0;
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
