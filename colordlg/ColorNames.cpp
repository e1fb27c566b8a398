// The palette's X colour names (ColorNames.h).
#include "colordlg/ColorNames.h"

#include "colordlg/ColorDlgPrivate.h"

namespace NColorDlg {

namespace {

// Left unsized so the included rows set its length; with a fixed size, missing rows would be
// zero-filled unnoticed.
constexpr ColorName kPaletteColorNames[] = {
#include "colordlg/PaletteColorNames.inc"
};

static_assert(sizeof kPaletteColorNames / sizeof kPaletteColorNames[0] ==
                  CColorDlgXmState::kPaletteSize,
              "a name for each palette colour");

}  // namespace

// The index is not checked: callers must keep it from 0 to kPaletteSize - 1.
const ColorName& PaletteColorName(int index) {
    return kPaletteColorNames[index];
}

}  // namespace NColorDlg
