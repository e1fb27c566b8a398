// The dialog module's state object: owner of the color buttons and
// forwarder of their clicks.
#include "colordlg/ColorDlgP.h"

#include <cstddef>

#include <kivcolorsrvc/XmColorBtn.h>

#include "colordlg/SwatchPixmaps.h"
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

// Unloaded while the dialog exists: its shell goes first, so that no widget
// is left showing a pixmap that is freed next. The swatch pixmaps, which
// hosts may hold until now, go last.
CColorDlgXmState::~CColorDlgXmState() {
    ColorDlg_ReleaseDialog();
    // delete[] destroys the elements from the last to the first.
    delete[] buttons;
    buttons = nullptr;
    FreeKeptSwatches(nullptr);
}

void CColorDlgXmState::OnClickColorBtn(const NColorTypes::sRGBCOLOR& color, unsigned long pixmap) {
    if (listener != nullptr && listener != this) listener->OnClickColorBtn(color, pixmap);
}

}  // namespace NColorDlg
