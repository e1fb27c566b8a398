// The dialog module's state machine (unbuilt, hidden, shown), the palette
// queries, the error record and the host geometry calls. The widget tree is
// built in ColorDlgBuild.cpp, and taken down in ColorDlgLifetime.cpp.
#include <kivcolorsrvc/ColorDlg.h>

#include <cmath>

#include <X11/IntrinsicP.h>  // Object, for the being-destroyed test

#include <kivcolorsrvc/XdefaultsDimension.h>
#include <kivcolorsrvc/XmColorBtn.h>

#include "colordlg/ColorDlgP.h"
#include "common/NoThrowText.h"

using NColorDlg::g_colorDlgXmState;

namespace {

const char kAppName[] = "vorbenix";
const char kGeometryKey[] = "ColorDialog";

const char kErrTextInvalidParent[] = "The specified parent Widget is invalid.";

constexpr int kColumns = 8;

int g_nextColor = 1;

}  // namespace

namespace NColorDlg {
bool g_firstShow = true;
bool g_geometryRestored = false;
bool g_dialogForgotten = false;
}  // namespace NColorDlg

using NColorDlg::g_firstShow;
using NColorDlg::g_geometryRestored;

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
    ColorDlg_RecordError(kColorDlgErrInvalidParent, kErrTextInvalidParent);
    return false;
}

int ColorDlg_BuildDialog(Widget parent) {
    if (!g_firstShow) return 0;
    if (!ColorDlg_AcceptParent(parent)) return kColorDlgErrInvalidParent;
    create_wColorDlg_Shell(parent);
    g_firstShow = false;
    NColorDlg::g_dialogForgotten = false;
    if (ColorDlg_Initialize() != 0) return g_colorDlgXmState.lastError;
    g_colorDlgXmState.initialized = true;
    return 0;
}

int ColorDlg_ShowDialog(Widget parent, NColorTypes::IXmColorBtnCb* cb) {
    g_colorDlgXmState.listener = cb;

    const bool building = g_firstShow;
    const int status = ColorDlg_BuildDialog(parent);
    if (status != 0 || cb == nullptr) return status;

    if (!building && XtIsManaged(wColorDlg_MainForm)) {
        XRaiseWindow(XtDisplay(wColorDlg_Shell), XtWindow(wColorDlg_Shell));
        return 0;
    }
    XtManageChild(wColorDlg_MainForm);
    if (!g_geometryRestored) {
        GetXdefaultsWidgetDimension(kAppName, kGeometryKey, wColorDlg_Shell, 0);
        g_geometryRestored = true;
    }
    return 0;
}

void ColorDlg_HideDialog() {
    if (g_colorDlgXmState.initialized) XtUnmanageChild(wColorDlg_MainForm);
}

int ColorDlg_GetColorPixmap(NColorTypes::sRGBCOLOR& color, unsigned long& pixmap) {
    const NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    if (state.buttons == nullptr) return kColorDlgErrNoButtons;

    // No fixed starting distance: components may span the whole 16-bit
    // range, and the first entry is as good a start as any.
    double bestDistance = HUGE_VAL;
    int best = 0;
    for (int i = 0; i < state.buttonCount; ++i) {
        const double dr = static_cast<int>(color.red) - g_colorDlgPalette[i].red;
        const double dg = static_cast<int>(color.green) - g_colorDlgPalette[i].green;
        const double db = static_cast<int>(color.blue) - g_colorDlgPalette[i].blue;
        const double d = std::sqrt(dr * dr + dg * dg + db * db);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    pixmap = state.buttons[best].GetPixmap();
    color = g_colorDlgPalette[best];
    return 0;
}

void ColorDlg_GetNextColor(NColorTypes::sRGBCOLOR& color, unsigned long& pixmap) {
    const NColorDlg::CColorDlgXmState& state = g_colorDlgXmState;
    if (state.buttons == nullptr) return;

    color = g_colorDlgPalette[g_nextColor];
    pixmap = state.buttons[g_nextColor].GetPixmap();
    // Column 0 (white, the greys, black) is skipped: 28 colors per cycle.
    ++g_nextColor;
    if (g_nextColor == NColorDlg::CColorDlgXmState::kPaletteSize)
        g_nextColor = 1;
    else if (g_nextColor % kColumns == 0)
        ++g_nextColor;
}

int ColorDlg_GetLastError() {
    return g_colorDlgXmState.lastError;
}

const char* ColorDlg_GetLastErrorMsg() {
    return g_colorDlgXmState.lastErrorMsg.c_str();
}

void ColorDlg_OnDestroy() {
    if (g_geometryRestored) SetXdefaultsWidgetDimension(kAppName, kGeometryKey, wColorDlg_Shell);
}

void ColorDlg_OnUnmapMainForm(Widget /*widget*/, XtPointer /*clientData*/, XtPointer /*callData*/) {
}
