// Private declarations of the palette dialog module.
#ifndef KIVCOLORSRVC_COLORDLGP_H
#define KIVCOLORSRVC_COLORDLGP_H

#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/ColorTypes.h>

namespace NColorDlg {
// The one state object, constructed when the library is loaded.
extern CColorDlgXmState g_colorDlgXmState;
}  // namespace NColorDlg

// The 32 palette colors; entry i is shown by button i at row i / 8, column i % 8.
extern const NColorTypes::sRGBCOLOR g_colorDlgPalette[NColorDlg::CColorDlgXmState::kPaletteSize];

// Creates the color buttons at the first showing. 0, or a negative code.
int ColorDlg_Initialize();

// Gives every created swatch a tool tip naming its color.
void ColorDlg_SetToolTips();

#endif  // KIVCOLORSRVC_COLORDLGP_H
