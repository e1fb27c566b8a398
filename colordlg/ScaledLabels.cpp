// The dialog's scaled swatch labels (ScaledLabels.h).
#include "colordlg/ScaledLabels.h"

#include <Xm/Xm.h>

#include <kivcolorsrvc/internal/ColorDlgXmState.h>
#include <kivcolorsrvc/internal/XmColorBtn.h>

#include "colordlg/MotifPixmapCache.h"

namespace NColorDlg {

namespace {

// Gives the swatch buttons larger label pixmaps, each filled by repeating the button's own swatch
// as a tile. One record holds the current set, so a new scaling first frees the last. A label
// holds copied pixels: after a swatch is repainted, the labels must be redrawn, and the swatches
// must still exist then.
constexpr int kSwatchSide = 20;
constexpr int kMaxLabels = CColorDlgXmState::kPaletteSize;

struct Labels {
    Display* display;
    Screen* screen;
    int side;
    int count;
    // Only borrowed here: freeing the labels leaves these alone. Entry i of both arrays belongs
    // together.
    Pixmap swatches[kMaxLabels];  // the keeper's, tiled from
    Pixmap labels[kMaxLabels];    // the dialog's own
};

Labels g_labels;

void Tile(Display* display, GC gc, Pixmap swatch, Pixmap label, int side) {
    XSetTile(display, gc, swatch);
    XFillRectangle(display, label, gc, 0, 0, static_cast<unsigned>(side),
                   static_cast<unsigned>(side));
}

}  // namespace

void ScaleSwatchLabels(NXmColorBtn::CXmColorBtn* buttons, int count, const SwatchTarget& target,
                       int scale) {
    // Comes before the scale test, so that a build at scale 1 also drops an earlier set.
    FreeScaledLabels();
    if (scale <= 1 || target.display == nullptr || target.screen == nullptr) return;
    // Scale 2 gives a side of 40, which a 20-pixel swatch fills with two rows of two copies.
    const int side = kSwatchSide * scale;
    Display* display = target.display;
    Drawable root = RootWindowOfScreen(target.screen);
    GC gc = None;
    g_labels.display = display;
    g_labels.screen = target.screen;
    g_labels.side = side;
    for (int j = 0; j < count && j < kMaxLabels; ++j) {
        Widget button = buttons[j].GetWnd();
        const Pixmap swatch = buttons[j].GetPixmap();
        // Skipped buttons leave no gap, so an entry's index can differ from its button's.
        if (button == nullptr || swatch == None) continue;
        const Pixmap label =
            XCreatePixmap(display, root, static_cast<unsigned>(side), static_cast<unsigned>(side),
                          static_cast<unsigned>(target.depth));
        // A GC fits only drawables of its own root and depth, so it is made on the first label and
        // shared by the rest.
        if (gc == None) {
            XGCValues values;
            values.fill_style = FillTiled;
            gc = XCreateGC(display, label, GCFillStyle, &values);
        }
        Tile(display, gc, swatch, label, side);
        // Known to Motif's cache, the label asks the server nothing of it.
        NoteInMotifCache(label, target.screen, target.depth, static_cast<Dimension>(side));
        XtVaSetValues(button, XmNlabelPixmap, label, nullptr);
        g_labels.swatches[g_labels.count] = swatch;
        g_labels.labels[g_labels.count] = label;
        ++g_labels.count;
    }
    if (gc != None) XFreeGC(display, gc);
}

void RedrawScaledLabels() {
    // Also guards labels[0], on which the GC is made.
    if (g_labels.count == 0) return;
    XGCValues values;
    values.fill_style = FillTiled;
    GC gc = XCreateGC(g_labels.display, g_labels.labels[0], GCFillStyle, &values);
    for (int j = 0; j < g_labels.count; ++j)
        Tile(g_labels.display, gc, g_labels.swatches[j], g_labels.labels[j], g_labels.side);
    XFreeGC(g_labels.display, gc);
}

void FreeScaledLabels() {
    for (int j = 0; j < g_labels.count; ++j) {
        // Must precede XFreePixmap: the server may reuse a freed ID, and a stale cache entry would
        // then describe another pixmap.
        XmDestroyPixmap(g_labels.screen, g_labels.labels[j]);  // the cache's entry
        XFreePixmap(g_labels.display, g_labels.labels[j]);
    }
    // Zeroes the count, so a repeated call frees nothing twice.
    g_labels = Labels{};
}

}  // namespace NColorDlg
