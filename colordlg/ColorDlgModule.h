// The palette dialog module's hidden state, in one place. The exported
// record (g_colorDlgXmState) and widget variables stay where the ABI puts
// them; this is what the module keeps beside them. Plain data, constant-
// initialised: it needs no constructor or destructor of its own, so it
// takes no part in the library's static construction order.
#ifndef KIVCOLORSRVC_COLORDLGMODULE_H
#define KIVCOLORSRVC_COLORDLGMODULE_H

#include <X11/Xlib.h>

namespace NColorDlg {

// Where the dialog is in its life. A hidden dialog that was shown stays
// kShown: what matters after the first show is that its geometry was
// restored, and is saved once when it ends.
enum class Phase : unsigned char {
    kUnbuilt,  // no widget tree (at load, and after every end)
    kBuilt,    // a tree exists and has not been shown
    kShown,    // the tree was shown; its geometry was restored
};

struct ColorDlgModule {
    Phase phase = Phase::kUnbuilt;
    // A built dialog ended (its shell destroyed, its display closed) and
    // none has been built since: the dialog object's queries build anew.
    bool ended = false;
    // The next color's palette index.
    int nextColor = 1;
};

extern ColorDlgModule g_module;

// How a dialog ends; every end goes through ColorDlg_EndDialog.
enum class End {
    kShellDestroyed,  // by the host, or by a window manager close with XmDESTROY
    kDisplayClosing,  // the host closes the dialog's display
    kRebuild,         // the library takes down an unshown dialog to build it anew
    kUnload,          // the library leaves the process
};

// The one ordered teardown: the library's callbacks detached, Motif's Xft
// cache entries for the swatches dropped, the geometry saved once (where
// the dialog object has not saved it already), a posted tool tip taken
// down and the shell destroyed (at unload only: otherwise Xt is destroying
// it, or the display is gone), the buttons and widget variables forgotten,
// and what the library owns on the server freed (with the display, or
// with the library).
void ColorDlg_EndDialog(End end, Display* display);

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_COLORDLGMODULE_H
