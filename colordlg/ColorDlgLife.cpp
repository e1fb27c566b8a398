// The dialog's life in one place: its build, the retirement of a dialog
// that cannot go on, and the one ordered end that every door leads to (its
// shell destroyed, with its parent or on its own after a window manager
// close with XmDESTROY; its display closed; a colormap changed under it; the
// library unloaded). In each case the geometry is saved while the shell
// still exists and the widget variables are cleared, so that nothing gone
// is touched later. The swatch pixmaps stay while a host may hold them:
// they go with their display, or with the library.
#include "colordlg/ColorDlgPrivate.h"

#include <X11/IntrinsicP.h>  // being_destroyed
#include <X11/StringDefs.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/internal/XmColorBtn.h>

#include "colordlg/ColorDlgModule.h"
#include "colordlg/FocusTip.h"
#include "colordlg/PixelConfirmation.h"
#include "colordlg/ScaledLabels.h"
#include "colordlg/SwatchEntries.h"
#include "colordlg/SwatchPixmaps.h"
#include "common/Follow.h"

using NColorDlg::End;
using NColorDlg::g_colorDlgXmState;
using NColorDlg::g_module;
using NColorDlg::Phase;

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
    if (_XmXftDrawCreate == nullptr || _XmXftDrawDestroy == nullptr) return;
    if (wColorDlg_PaletteForm == nullptr || g_module.phase != Phase::kShown) return;
    // The palette form's children, not the buttons' widgets: when the tree
    // goes with its parent, Xt tells the swatches before the shell, and each
    // button has forgotten its widget by the time the dialog ends. Every
    // widget of the tree still exists until Xt has told them all.
    WidgetList swatches = nullptr;
    Cardinal count = 0;
    XtVaGetValues(wColorDlg_PaletteForm, XmNchildren, &swatches, XmNnumChildren, &count, nullptr);
    for (Cardinal j = 0; j < count; ++j) {
        Widget button = swatches[j];
        if (!XtIsRealized(button)) continue;
        Display* display = XtDisplay(button);
        if (_XftDraw* draw = _XmXftDrawCreate(display, XtWindow(button)))
            _XmXftDrawDestroy(display, XtWindow(button), draw);
    }
}

void OnShellDestroyed(Widget widget, XtPointer clientData, XtPointer callData);

// The widgets outlive their display in memory but can never be used again;
// the library lets go of them and of what it made on that display.
void OnDisplayClosing(void* /*owner*/, NKivFollow::Ending /*ending*/, Display* display) {
    NColorDlg::ColorDlg_EndDialog(End::kDisplayClosing, display);
}

// Removes every callback of the library from the dialog's widgets.
void DetachCallbacks() {
    NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    if (wColorDlg_Shell != nullptr)
        XtRemoveCallback(wColorDlg_Shell, XmNdestroyCallback, OnShellDestroyed, nullptr);
    if (wColorDlg_MainForm != nullptr)
        XtRemoveCallback(wColorDlg_MainForm, XmNunmapCallback, ColorDlg_OnUnmapMainForm, nullptr);
    if (state.buttons == nullptr) return;
    Widget buttons[NColorDlg::CColorDlgXmState::kPaletteSize] = {};
    for (int j = 0; j < state.buttonCount; ++j) {
        Widget button = state.buttons[j].GetWnd();
        buttons[j] = button;
        if (button == nullptr) continue;
        XtRemoveCallback(button, XmNactivateCallback, KivHeldActivate, &state.buttons[j]);
        XtRemoveEventHandler(button, KeyPressMask, False, KivHeldSwatchKey, nullptr);
    }
    NColorDlg::StopFollowingFocus(wColorDlg_Shell, buttons, state.buttonCount);
}

// Takes down a tool tip that is on screen, as leaving its swatch would. A
// tip shell popped up after the dialog holds an Xt grab above the dialog's;
// destroying the dialog first would drop both, and Motif would then warn
// of a missing grab as each swatch's tip is removed.
void TakeDownToolTip() {
    XmToolTipConfigTrait config = NColorDlg::ToolTipConfigOf(wColorDlg_Shell);
    if (config != nullptr && config->label != nullptr) XtPopdown(XtParent(config->label));
}

// Xt calls every destroy callback of a tree before it destroys any widget of
// it, so the whole dialog still exists here.
void OnShellDestroyed(Widget widget, XtPointer /*clientData*/, XtPointer /*callData*/) {
    if (widget != wColorDlg_Shell) return;
    NColorDlg::ColorDlg_EndDialog(End::kShellDestroyed, nullptr);
}

}  // namespace

void ColorDlg_WatchDialog() {
    if (wColorDlg_Shell == nullptr) return;
    XtAddCallback(wColorDlg_Shell, XmNdestroyCallback, OnShellDestroyed, nullptr);
    // Out of memory the display goes unwatched; the host's tree still ends
    // the dialog through the shell.
    NKivFollow::FollowDisplay(&g_module, XtDisplay(wColorDlg_Shell), OnDisplayClosing);
}

namespace NColorDlg {

namespace {

// A built dialog that cannot be shown as it is ends here, and the widget
// to build its successor under is returned (else `parent`): one that Xt is
// destroying in the dispatch under way, and one not on screen whose parent
// has since changed colormap (its windows would be made, or Motif would
// draw, on the old one, which the host may have freed), built again where
// it was.
Widget RetireStaleDialog(Widget parent) {
    if (!g_module.Exists() || wColorDlg_Shell == nullptr) return parent;
    Widget builtUnder = XtParent(wColorDlg_Shell);
    if (NKivFollow::BeingDestroyed(wColorDlg_Shell)) {
        ColorDlg_EndDialog(End::kShellDestroyed, nullptr);
        return parent;
    }
    if (!XtIsManaged(wColorDlg_MainForm) && builtUnder != nullptr &&
        wColorDlg_Shell->core.colormap != builtUnder->core.colormap) {
        ColorDlg_EndDialog(End::kRebuild, nullptr);
        return builtUnder;
    }
    return parent;
}

}  // namespace

int ColorDlg_BuildDialog(Widget parent, bool* built) {
    parent = RetireStaleDialog(parent);
    if (built != nullptr) *built = false;
    if (g_module.Exists()) return 0;
    if (!ColorDlg_AcceptParent(parent)) return kColorDlgErrInvalidParent;
    create_wColorDlg_Shell(parent);
    g_module.phase = Phase::kBuilt;
    if (ColorDlg_Initialize() == 0) {
        g_colorDlgXmState.initialized = true;
        if (built != nullptr) *built = true;
        return 0;
    }
    // A half-built dialog is taken down whole, and the next show or query
    // builds it again.
    const int code = g_colorDlgXmState.lastError;
    XtDestroyWidget(wColorDlg_Shell);
    if (wColorDlg_Shell != nullptr)  // inside a dispatch: Xt finishes it later
        ColorDlg_EndDialog(End::kShellDestroyed, nullptr);
    g_module.phase = Phase::kBuildFailed;
    return code;
}

void ColorDlg_EndDialog(End end, Display* display) {
    CColorDlgXmState& state = g_colorDlgXmState;
    const bool built = wColorDlg_Shell != nullptr;
    const bool onThisDisplay =
        built && (display == nullptr || XtDisplay(wColorDlg_Shell) == display);
    if (onThisDisplay) {
        // Gone with its parent: the host's widgets that go with it are
        // remembered, so that a host handing one out again is refused
        // without the widget being touched.
        if (end == End::kShellDestroyed)
            for (Widget w = XtParent(wColorDlg_Shell); w != nullptr && w->core.being_destroyed;
                 w = XtParent(w))
                NKivFollow::RememberGone(w);
        DetachCallbacks();
        DropXftDrawContexts();
        // At unload the dialog object, which goes first, has saved it.
        if (end != End::kUnload) ColorDlg_OnDestroy();
        if (end == End::kUnload || end == End::kRebuild) {
            TakeDownToolTip();
            // Inside an event dispatch Xt finishes this at the end of the
            // dispatch; no callback of the library is left to run then.
            XtDestroyWidget(wColorDlg_Shell);
        }
        // delete[] destroys the buttons from the last to the first; the
        // swatch pixmaps are the keeper's and stay.
        delete[] state.buttons;
        state.buttons = nullptr;
        FreeScaledLabels();
        state.initialized = false;
        wColorDlg_Shell = nullptr;
        wColorDlg_MainForm = nullptr;
        wColorDlg_PaletteForm = nullptr;
        g_module.phase = end == End::kUnload ? Phase::kUnbuilt : Phase::kEnded;
        NKivFollow::Unfollow(&g_module);
    }
    switch (end) {
        case End::kShellDestroyed:
        case End::kRebuild:
            // Cells of a colormap of the host's own go back while the host
            // still has it: it may free the colormap with the parent.
            if (onThisDisplay) FreeSwatchesOfOwnColormaps();
            break;
        case End::kDisplayClosing:
            CancelConfirmation(display);
            FreeKeptSwatches(display);
            break;
        case End::kUnload:
            CancelConfirmation(nullptr);
            FreeKeptSwatches(nullptr);
            break;
    }
}

}  // namespace NColorDlg
