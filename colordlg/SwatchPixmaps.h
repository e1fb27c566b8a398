// The swatch pixmaps that the dialog hands to hosts (with a click, the
// nearest color or the next color) outlive the dialog's widgets: a host may
// go on showing one on a label of its own. The module keeps them here, one
// per palette color and screen setup (display, screen, visual, colormap and
// depth, as many setups as the host uses), from their creation until the
// library is unloaded or their display closes, and a dialog built again for
// the same setup reuses them. Those that hold cells of a colormap of the
// host's own (not its screen's default) go when the dialog ends, while the
// host still has the colormap. Plain zero-initialised data: it needs no
// constructor or destructor of its own, and the module state's destructor
// frees it.
#ifndef KIVCOLORSRVC_SWATCHPIXMAPS_H
#define KIVCOLORSRVC_SWATCHPIXMAPS_H

#include <X11/Intrinsic.h>

#include <kivcolorsrvc/ColorTypes.h>

#include "colordlg/ColorBatch.h"
#include "colordlg/PixelConfirmation.h"

namespace NColorDlg {

// What a swatch pixmap must match to be drawn in its button: the button's
// screen, depth and colormap, and the visual of its shell.
struct SwatchTarget {
    Display* display = nullptr;
    Screen* screen = nullptr;
    Visual* visual = nullptr;
    Colormap colormap = None;
    int depth = 0;

    // The colormap counts only where the server chooses the cells: on a
    // read-only visual (TrueColor, StaticColor, StaticGray) a colour's pixel
    // is the visual's, whichever colormap of it a host gives its windows.
    bool operator==(const SwatchTarget& o) const {
        return display == o.display && screen == o.screen && visual == o.visual &&
               depth == o.depth && (colormap == o.colormap || !HasWritableColormap());
    }
    // The display's default screen with its default visual, depth and colormap.
    bool IsScreenDefault() const;
    // A visual whose colormap cells are allocated one by one (and so must be
    // given back).
    bool HasWritableColormap() const;
    // A TrueColor visual whose three 8-bit channels make up the whole depth
    // (the 24-bit default of every current server): there every server's
    // AllocColor answers the pixel the masks give for the color's high
    // bytes, so no request is needed to learn it.
    bool ComputesPixels() const;
    // Another TrueColor visual whose channels make up the depth (15- and
    // 16-bit TrueColor), on a display whose server has not been found to
    // compose otherwise: the dialog composes its swatch pixels and confirms
    // them without a wait.
    bool ComposesAndConfirms() const;
};

// The target of `button`: its screen, depth and colormap, and the visual of
// the nearest shell that names one (else the screen's default visual).
SwatchTarget SwatchTargetOf(Widget button);

// Where the dialog's own swatch buttons get their pixmaps, handed to their
// creation as a value: from the keeper (a new one is given to it), with the
// cells asked for together where there are any. A host's own buttons have
// none: each makes its own pixmap and keeps it to itself.
struct SwatchSource {
    const PreparedColors* prepared = nullptr;  // null: libXpm allocates
    // Where pixels may be composed and confirmed (PixelConfirmation.h): the
    // swatches made so, for the build to confirm. Null: none is.
    ComposedSwatch* composed = nullptr;
    int* composedCount = nullptr;
};

// A kept pixmap of `rgb` for `target`, or None.
Pixmap KeptSwatch(const SwatchTarget& target, const NColorTypes::sRGBCOLOR& rgb);

// Keeps a new pixmap with the one colormap cell made for it (`cell`, when
// `hasCell`), and follows its display; false out of memory, and the pixmap
// stays its button's.
bool KeepSwatch(const SwatchTarget& target, const NColorTypes::sRGBCOLOR& rgb, Pixmap pixmap,
                bool hasCell, unsigned long cell);

// Whether the keeper owns `pixmap` of `display`, which its button must then
// not free.
bool IsKeptSwatch(Display* display, unsigned long pixmap);

// Frees the kept pixmaps of `display` (of every display when null), with
// Motif's cache entries for them and their colormap cells.
void FreeKeptSwatches(Display* display);

// Forgets, without freeing, the kept pixmaps the server refused.
void DropRefusedSwatches();

// Frees the kept pixmaps that hold cells of a colormap other than their
// screen's default, with those cells.
void FreeSwatchesOfOwnColormaps();

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_SWATCHPIXMAPS_H
