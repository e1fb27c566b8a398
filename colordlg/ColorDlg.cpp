// The dialog module's show and hide, the palette queries, the error record and
// the host geometry calls. The widget tree is built in ColorDlgBuild.cpp;
// the dialog's life (build, retirement, end) is ColorDlgLife.cpp's.
#include <kivcolorsrvc/ColorDlg.h>

#include <X11/IntrinsicP.h>  // Object, for the being-destroyed test

#include <kivcolorsrvc/XdefaultsDimension.h>
#include <kivcolorsrvc/internal/XmColorBtn.h>

#include "colordlg/ColorDlgModule.h"
#include "colordlg/ColorDlgPrivate.h"
#include "colordlg/PaletteMath.h"
#include "common/ErrorTexts.h"
#include "common/NoThrowText.h"

using NColorDlg::g_colorDlgXmState;
using NColorDlg::g_module;
using NColorDlg::Phase;

static_assert(kColorDlgErrInvalidParent == NKivErrors::kInvalidParent.code, "one code");

namespace {

const char kAppName[] = "vorbenix";
const char kGeometryKey[] = "ColorDialog";

}  // namespace

namespace NColorDlg {
ColorDlgModule g_module;
}  // namespace NColorDlg

int ColorDlg_RecordError(int code, const char* text) {
    g_colorDlgXmState.lastError = code;
    // Out of memory for the text, the code stands with an empty one.
    if (!NKivText::Assign(g_colorDlgXmState.lastErrorMsg, text))
        g_colorDlgXmState.lastErrorMsg.clear();
    return code;
}

bool ColorDlg_AcceptParent(Widget parent) {
    // XtIsWidget reads only the object's class; a gadget has no window to
    // parent a shell, and Xt would end the process over either.
    if (parent != nullptr && XtIsWidget(parent) && !parent->core.being_destroyed) return true;
    ColorDlg_RecordError(NKivErrors::kInvalidParent.code, NKivErrors::kInvalidParent.text);
    return false;
}

int ColorDlg_ShowDialog(Widget parent, NColorTypes::IXmColorBtnCb* cb) {
    g_colorDlgXmState.listener = cb;
    ColorDlg_SettleRefusedSwatches();

    bool built = false;
    const int status = NColorDlg::ColorDlg_BuildDialog(parent, &built);
    if (status != 0 || cb == nullptr) return status;

    if (!built && XtIsManaged(wColorDlg_MainForm)) {
        // A map request is what brings back a window that the window manager
        // iconified or withdrew (ICCCM 4.1.4); on a window on screen it is
        // only the raise.
        XMapRaised(XtDisplay(wColorDlg_Shell), XtWindow(wColorDlg_Shell));
        return 0;
    }
    XtManageChild(wColorDlg_MainForm);
    if (g_module.phase == Phase::kBuilt) {
        GetXdefaultsWidgetDimension(kAppName, kGeometryKey, wColorDlg_Shell, 0);
        g_module.phase = Phase::kShown;
    }
    return 0;
}

void ColorDlg_HideDialog() {
    if (g_module.Exists()) XtUnmanageChild(wColorDlg_MainForm);
}

int ColorDlg_GetColorPixmap(NColorTypes::sRGBCOLOR& color, unsigned long& pixmap) {
    const NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    if (state.buttons == nullptr) return kColorDlgErrNoButtons;
    ColorDlg_SettleRefusedSwatches();

    const int best = NColorDlg::NearestPaletteIndex(color);
    pixmap = state.buttons[best].GetPixmap();
    color = g_colorDlgPalette[best];
    return 0;
}

void ColorDlg_GetNextColor(NColorTypes::sRGBCOLOR& color, unsigned long& pixmap) {
    const NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    if (state.buttons == nullptr) return;
    ColorDlg_SettleRefusedSwatches();

    color = g_colorDlgPalette[g_module.nextColor];
    pixmap = state.buttons[g_module.nextColor].GetPixmap();
    g_module.nextColor = NColorDlg::NextPaletteIndex(g_module.nextColor);
}

int ColorDlg_GetLastError() {
    return g_colorDlgXmState.lastError;
}

const char* ColorDlg_GetLastErrorMsg() {
    return g_colorDlgXmState.lastErrorMsg.c_str();
}

void ColorDlg_OnDestroy() {
    if (g_module.phase == Phase::kShown)
        SetXdefaultsWidgetDimension(kAppName, kGeometryKey, wColorDlg_Shell);
}

void ColorDlg_OnUnmapMainForm(Widget /*widget*/, XtPointer /*clientData*/, XtPointer /*callData*/) {
}
