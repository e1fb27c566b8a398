// The dialog's own way to create a swatch button: CreateBtn with the swatch
// source of its build (kept pixmaps, cells asked for together). A host's
// CreateBtn is this with no source.
#ifndef KIVCOLORSRVC_XMCOLORBTNMAKER_H
#define KIVCOLORSRVC_XMCOLORBTNMAKER_H

#include <kivcolorsrvc/internal/XmColorBtn.h>

#include "colordlg/SwatchPixmaps.h"

namespace NXmColorBtn {

struct CXmColorBtnMaker {
    static int Create(CXmColorBtn& button, Widget parent, sNEIGHBORS& neighbors,
                      const NColorTypes::sRGBCOLOR& rgb, const NColorDlg::SwatchSource* source);
    // A swatch whose pixmap the server refused lets go of it: its label and
    // what it hands out become XmUNSPECIFIED_PIXMAP.
    static void DropRefusedPixmap(CXmColorBtn& button);
};

}  // namespace NXmColorBtn

#endif  // KIVCOLORSRVC_XMCOLORBTNMAKER_H
