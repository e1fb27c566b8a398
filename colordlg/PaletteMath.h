// The palette arithmetic behind the nearest-color and next-color queries:
// plain functions of palette indices, with no X server involved.
#ifndef KIVCOLORSRVC_PALETTEMATH_H
#define KIVCOLORSRVC_PALETTEMATH_H

#include <kivcolorsrvc/ColorTypes.h>

namespace NColorDlg {

// The palette's rows are this long: entry i sits in row i / 8, column i % 8.
constexpr int kPaletteColumns = 8;

// The index of the palette color nearest to `color` (Euclidean distance in
// RGB over the components' whole range; the first of equals wins).
int NearestPaletteIndex(const NColorTypes::sRGBCOLOR& color);

// The index that follows `index` in the 28-color cycle, which skips column
// 0 (white, the greys, black) and wraps from the last entry to index 1.
int NextPaletteIndex(int index);

// The X color channel an 8-bit component scales to: the low 16 bits of
// component * 257, as a swatch's XPM text spells it.
inline unsigned short XChannel(short component) {
    return static_cast<unsigned short>(static_cast<int>(component) * 257);
}

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_PALETTEMATH_H
