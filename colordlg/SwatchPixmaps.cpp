#include "colordlg/SwatchPixmaps.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/Xutil.h>
#include <Xm/Xm.h>

namespace NColorDlg {

namespace {

struct KeptPixmap {
    SwatchTarget target;
    short red, green, blue;
    Pixmap pixmap;
    bool hasCell;
    unsigned long cell;
};

// Room for the palette on four screen setups; a dialog rebuilt on yet
// another leaves its swatches to their buttons, as a standalone button does.
constexpr int kCapacity = 4 * 32;
KeptPixmap g_kept[kCapacity];
int g_keptCount = 0;
bool g_keeping = false;

bool SameColor(const KeptPixmap& k, const NColorTypes::sRGBCOLOR& rgb) {
    return k.red == rgb.red && k.green == rgb.green && k.blue == rgb.blue;
}

}  // namespace

bool SwatchTarget::IsScreenDefault() const {
    return screen == DefaultScreenOfDisplay(display) && visual == DefaultVisualOfScreen(screen) &&
           colormap == DefaultColormapOfScreen(screen) && depth == DefaultDepthOfScreen(screen);
}

bool SwatchTarget::HasWritableColormap() const {
    const int visualClass = visual->c_class;
    return visualClass == PseudoColor || visualClass == GrayScale || visualClass == DirectColor;
}

// Read from the widget records: the first show asks this of 32 buttons, and
// a resource query each would cost more than the swatch itself.
SwatchTarget SwatchTargetOf(Widget button) {
    SwatchTarget target;
    target.display = XtDisplay(button);
    target.screen = button->core.screen;
    target.colormap = button->core.colormap;
    target.depth = static_cast<int>(button->core.depth);
    for (Widget w = button; w != nullptr && target.visual == nullptr; w = XtParent(w))
        if (XtIsShell(w)) target.visual = reinterpret_cast<ShellWidget>(w)->shell.visual;
    if (target.visual == nullptr) target.visual = DefaultVisualOfScreen(target.screen);
    return target;
}

void KeepSwatches(bool on) {
    g_keeping = on;
}

bool KeepingSwatches() {
    return g_keeping;
}

Pixmap KeptSwatch(const SwatchTarget& target, const NColorTypes::sRGBCOLOR& rgb) {
    for (int i = 0; i < g_keptCount; ++i)
        if (g_kept[i].target == target && SameColor(g_kept[i], rgb)) return g_kept[i].pixmap;
    return None;
}

bool KeepSwatch(const SwatchTarget& target, const NColorTypes::sRGBCOLOR& rgb, Pixmap pixmap,
                bool hasCell, unsigned long cell) {
    if (g_keptCount == kCapacity) return false;
    g_kept[g_keptCount++] = {target, rgb.red, rgb.green, rgb.blue, pixmap, hasCell, cell};
    return true;
}

bool IsKeptSwatch(Display* display, unsigned long pixmap) {
    for (int i = 0; i < g_keptCount; ++i)
        if (g_kept[i].target.display == display && g_kept[i].pixmap == pixmap) return true;
    return false;
}

void FreeKeptSwatches(Display* display) {
    int left = 0;
    for (int i = 0; i < g_keptCount; ++i) {
        KeptPixmap& k = g_kept[i];
        if (display != nullptr && k.target.display != display) {
            g_kept[left++] = k;
            continue;
        }
        // Motif's label noted the pixmap in its cache; the entry goes first.
        XmDestroyPixmap(k.target.screen, k.pixmap);
        XFreePixmap(k.target.display, k.pixmap);
        if (k.hasCell) XFreeColors(k.target.display, k.target.colormap, &k.cell, 1, 0);
    }
    g_keptCount = left;
}

}  // namespace NColorDlg
