// The dialog module's state object: owner of the color buttons and
// forwarder of their clicks.
#include "colordlg/ColorDlgPrivate.h"

#include <cstddef>

#include <kivcolorsrvc/internal/XmColorBtn.h>

#include "colordlg/ColorDlgModule.h"
#include "colordlg/RefusedPixmaps.h"
#include "common/Follow.h"
#include "common/StaticInitOrder.h"

namespace NColorDlg {

static_assert(sizeof(CColorDlgXmState::lastError) == 4, "lastError is 32-bit");
static_assert(sizeof(CColorDlgXmState::buttonCount) == 2, "buttonCount is unsigned 16-bit");

CColorDlgXmState g_colorDlgXmState KIV_INIT_ORDER(KIV_INIT_PRIORITY_COLORDLG_STATE);

CColorDlgXmState::CColorDlgXmState()
    : initialized(false),
      buttonCount(kPaletteSize),
      lastError(0),
      buttons(nullptr),
      listener(nullptr),
      lastErrorMsg() {}

// The module's own object goes when the library leaves the process: the
// dialog ends as every dialog ends, its shell going before the swatch
// pixmaps that hosts may hold until now. A host's own object (the class is
// exported) touches only what it holds itself.
CColorDlgXmState::~CColorDlgXmState() {
    if (this != &g_colorDlgXmState) {
        delete[] buttons;
        return;
    }
    ColorDlg_EndDialog(End::kUnload, nullptr);
    // No Xlib error hook of the library's may outlive its code.
    DropFilters(nullptr);
    // Whatever else still follows a host's widget or display (a button the
    // host made and never destroyed) lets go: no callback may outlive the code.
    NKivFollow::UnfollowAll();
}

void CColorDlgXmState::OnClickColorBtn(const NColorTypes::sRGBCOLOR& color, unsigned long pixmap) {
    if (listener != nullptr && listener != this) listener->OnClickColorBtn(color, pixmap);
}

}  // namespace NColorDlg
