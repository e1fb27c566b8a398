// The palette dialog module: the "Color Selection" dialog with its 32 color
// swatches and the widget variables that hold its tree. The module's state
// and its builder are exported internals (<kivcolorsrvc/internal/ColorDlgXmState.h>).
#ifndef KIVCOLORSRVC_COLORDLG_H
#define KIVCOLORSRVC_COLORDLG_H

#include <kivcolorsrvc/CplusplusOnly.h>

#include <X11/Intrinsic.h>

#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/Export.h>

// Failure codes of the dialog module.
enum {
    kColorDlgErrAllocation = -121,    // the button array cannot be allocated
    kColorDlgErrNoButtons = -122,     // no buttons exist yet (never recorded)
    kColorDlgErrInvalidParent = -123  // first showing without a parent widget
};

// The dialog's widgets, null until the dialog is built.
KIVCOLORSRVC_API extern Widget wColorDlg_Shell;        // the dialog shell
KIVCOLORSRVC_API extern Widget wColorDlg_MainForm;     // managed while shown
KIVCOLORSRVC_API extern Widget wColorDlg_PaletteForm;  // holds the swatches

// Makes `cb` the click listener (null drops clicks). The first call with a
// parent builds the dialog under it; a non-null `cb` shows the dialog, or
// raises it when it is already shown. 0, or a negative code.
KIVCOLORSRVC_API int ColorDlg_ShowDialog(Widget parent, NColorTypes::IXmColorBtnCb* cb);
// Hides a built dialog; does nothing before the buttons exist.
KIVCOLORSRVC_API void ColorDlg_HideDialog();
// Replaces `color` by the nearest palette color and writes its swatch
// pixmap. 0, or -122 (not recorded) while no buttons exist.
KIVCOLORSRVC_API int ColorDlg_GetColorPixmap(NColorTypes::sRGBCOLOR& color, unsigned long& pixmap);
// Writes the next color of the 28-color cycle and its swatch pixmap; writes
// nothing while no buttons exist.
KIVCOLORSRVC_API void ColorDlg_GetNextColor(NColorTypes::sRGBCOLOR& color, unsigned long& pixmap);
// The last recorded failure: 0 and "" while nothing has failed.
KIVCOLORSRVC_API int ColorDlg_GetLastError();
KIVCOLORSRVC_API const char* ColorDlg_GetLastErrorMsg();

#endif  // KIVCOLORSRVC_COLORDLG_H
