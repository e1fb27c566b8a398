// The X colour names of the palette's swatches, for their tips: written at
// build time from the X colour database (PaletteNamesTool.cpp), so that the
// library reads no file and searches nothing at run time.
#ifndef KIVCOLORSRVC_COLORNAMES_H
#define KIVCOLORSRVC_COLORNAMES_H

namespace NColorDlg {

struct ColorName {
    const char* name;
    bool exact;  // the database names exactly this colour; else the nearest
};

// The name of palette entry `index` (0 to 31).
const ColorName& PaletteColorName(int index);

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_COLORNAMES_H
