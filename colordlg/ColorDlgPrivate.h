// Private declarations of the palette dialog module.
#ifndef KIVCOLORSRVC_COLORDLGPRIVATE_H
#define KIVCOLORSRVC_COLORDLGPRIVATE_H

#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/internal/ColorDlgXmState.h>

namespace NColorDlg {

// The one state object, constructed when the library is loaded.
extern CColorDlgXmState g_colorDlgXmState;

}  // namespace NColorDlg

// The 32 palette colors; entry i is shown by button i at row i / 8, column i % 8.
extern const NColorTypes::sRGBCOLOR g_colorDlgPalette[NColorDlg::CColorDlgXmState::kPaletteSize];

// Records a failure in the module's error record; returns `code`.
int ColorDlg_RecordError(int code, const char* text);

// Refuses, with -123 recorded, a parent that cannot hold the dialog shell:
// null, a gadget (an object without a window) or a widget being destroyed.
bool ColorDlg_AcceptParent(Widget parent);

// Creates the color buttons at the first showing. 0, or a negative code.
int ColorDlg_Initialize();

// Lets the swatches and the keeper go of every pixmap the server refused,
// before any is handed out or shown; nothing to do unless one was.
void ColorDlg_SettleRefusedSwatches();

// Gives every created swatch a tool tip naming its color, "#RRGGBB name"
// or, where the X colour database has no name for exactly it, "#RRGGBB
// <nearWord> name" with the nearest.
void ColorDlg_SetToolTips(const char* nearWord);

// Return and KP_Enter pick the focused swatch, Escape hides the dialog: the
// key handler of every created swatch.
void ColorDlg_SetKeys();
void ColorDlg_OnSwatchKey(Widget button, XtPointer clientData, XEvent* event, Boolean* goOn);

// Watches the tree just built: when its shell is destroyed, or its display
// closed, the dialog ends (ColorDlg_EndDialog), and the next show builds anew.
void ColorDlg_WatchDialog();

#endif  // KIVCOLORSRVC_COLORDLGPRIVATE_H
