// The palette arithmetic: the nearest palette index and the next-color cycle.
#include "colordlg/PaletteMath.h"

#include <cmath>

#include "colordlg/ColorDlgPrivate.h"

namespace NColorDlg {

namespace {}  // namespace

int NearestPaletteIndex(const NColorTypes::sRGBCOLOR& color) {
    // No fixed starting distance: components may span the whole 16-bit
    // range, and the first entry is as good a start as any.
    double bestDistance = HUGE_VAL;
    int best = 0;
    for (int i = 0; i < CColorDlgXmState::kPaletteSize; ++i) {
        const double dr = static_cast<int>(color.red) - g_colorDlgPalette[i].red;
        const double dg = static_cast<int>(color.green) - g_colorDlgPalette[i].green;
        const double db = static_cast<int>(color.blue) - g_colorDlgPalette[i].blue;
        const double d = std::sqrt(dr * dr + dg * dg + db * db);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int NextPaletteIndex(int index) {
    ++index;
    if (index == CColorDlgXmState::kPaletteSize) return 1;
    if (index % kPaletteColumns == 0) ++index;
    return index;
}

}  // namespace NColorDlg
