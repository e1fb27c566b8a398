// The palette dialog module's hidden state, in one place. The exported
// record (g_colorDlgXmState) and widget variables stay where the ABI puts
// them; this is what the module keeps beside them. Plain data, constant-
// initialised: it needs no constructor or destructor of its own, so it
// takes no part in the library's static construction order.
#ifndef KIVCOLORSRVC_COLORDLGMODULE_H
#define KIVCOLORSRVC_COLORDLGMODULE_H

#include <X11/Intrinsic.h>

namespace NColorDlg {

// Where the dialog is in its life: the one truth of whether a dialog
// exists. The state record's `initialized` and `buttons`, the widget
// variables and the dialog object's view follow from it, and only the
// build and the end (ColorDlgLife.cpp) change it. A hidden dialog that was
// shown stays kShown: what matters after the first show is that its
// geometry was restored, and is saved once when it ends.
enum class Phase : unsigned char {
    kUnbuilt,      // none was built (at load, and after the unload's end)
    kBuilt,        // a tree with its buttons, not shown yet
    kShown,        // the tree was shown; its geometry was restored
    kBuildFailed,  // the last build failed and took its tree down again
    kEnded,        // the last dialog ended (shell destroyed, display closed)
};

struct ColorDlgModule {
    Phase phase = Phase::kUnbuilt;
    // The next color's palette index.
    int nextColor = 1;

    // A tree with its buttons exists.
    bool Exists() const { return phase == Phase::kBuilt || phase == Phase::kShown; }
    // A dialog existed, or was tried, and is gone: the dialog object's
    // queries build anew, as a show does.
    bool Gone() const { return phase == Phase::kEnded || phase == Phase::kBuildFailed; }
};

extern ColorDlgModule g_module;

// Builds the dialog under `parent` unless one exists, first ending a built
// dialog that cannot go on (one Xt is destroying, or one not on screen whose
// parent changed colormap, which is built again under its own parent). 0,
// or a negative code; `built` (if given) says whether a dialog was built.
// The listener and the screen are left as they are.
int ColorDlg_BuildDialog(Widget parent, bool* built = nullptr);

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
