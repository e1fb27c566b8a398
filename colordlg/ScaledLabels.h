// The swatch labels of a dialog drawn at the host's scale (a HiDPI
// desktop's 2, a resource's 3): each button shows its swatch tiled into a
// pixmap that many times as large, while the swatch itself, which hosts are
// handed with a click or a query, stays 20 by 20. Made with requests that
// need no reply; at scale 1 the buttons show their swatches as they are.
// Plain zero-initialised data: one dialog's labels at a time.
#ifndef KIVCOLORSRVC_SCALEDLABELS_H
#define KIVCOLORSRVC_SCALEDLABELS_H

#include <X11/Intrinsic.h>

#include "colordlg/SwatchPixmaps.h"

namespace NXmColorBtn {
class CXmColorBtn;
}

namespace NColorDlg {

// Labels `buttons` at `scale` (nothing at 1) on `target`.
void ScaleSwatchLabels(NXmColorBtn::CXmColorBtn* buttons, int count, const SwatchTarget& target,
                       int scale);

// Tiles the labels again from their swatches, which a confirmation mended.
void RedrawScaledLabels();

// Frees the labels of the dialog that ended (its buttons are gone or going).
void FreeScaledLabels();

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_SCALEDLABELS_H
