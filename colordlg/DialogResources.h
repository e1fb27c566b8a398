// What the host's resources say about the dialog, read from its resource
// database under the shell's name and class (wColorDlg_Shell,
// XmDialogShell) as Motif's own dialogs take their labels: a lookup in the
// database, nothing asked of the server.
#ifndef KIVCOLORSRVC_DIALOGRESOURCES_H
#define KIVCOLORSRVC_DIALOGRESOURCES_H

#include <X11/Intrinsic.h>

namespace NColorDlg {

constexpr int kMaxSwatchScale = 4;

struct DialogResources {
    const char* title;     // "Color Selection" unless the host names one
    const char* nearWord;  // marks a tip's nearest colour name: "near"
    int swatchScale;       // 1 to kMaxSwatchScale
};

// The resources for a dialog built under `parent`. The swatch scale is
// `swatchScale` where the host sets it, else Xft.dpi in steps of 96 (the
// HiDPI setting of X desktops), else 1.
DialogResources ReadDialogResources(Widget parent);

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_DIALOGRESOURCES_H
