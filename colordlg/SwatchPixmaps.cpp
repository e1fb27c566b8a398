// The keeper of the dialog's swatch pixmaps (SwatchPixmaps.h).
#include "colordlg/SwatchPixmaps.h"

#include <new>

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include "colordlg/ColorDlgModule.h"
#include "colordlg/RefusedPixmaps.h"
#include "colordlg/TrueColorPixels.h"
#include "common/ErrorTrap.h"
#include "common/Follow.h"

namespace NColorDlg {

namespace {

struct KeptPixmap {
    SwatchTarget target;
    short red, green, blue;
    Pixmap pixmap;
    bool hasCell;
    unsigned long cell;
};

// As many as the setups a host shows the dialog on, grown by doubling.
KeptPixmap* g_kept = nullptr;
int g_keptCount = 0;
int g_keptCapacity = 0;

// The keeper's identity as an owner of display follows.
char g_keeperTag;

bool SameColor(const KeptPixmap& k, const NColorTypes::sRGBCOLOR& rgb) {
    return k.red == rgb.red && k.green == rgb.green && k.blue == rgb.blue;
}

bool Grow() {
    const int capacity = g_keptCapacity == 0 ? 32 : 2 * g_keptCapacity;
    auto* grown = new (std::nothrow) KeptPixmap[capacity];
    if (grown == nullptr) return false;
    for (int i = 0; i < g_keptCount; ++i) grown[i] = g_kept[i];
    delete[] g_kept;
    g_kept = grown;
    g_keptCapacity = capacity;
    return true;
}

bool KeepsOn(Display* display) {
    for (int i = 0; i < g_keptCount; ++i)
        if (g_kept[i].target.display == display) return true;
    return false;
}

// Whichever follow of the closing display is told first (the keeper's may
// predate a dialog built there again), the dialog on it ends before its
// pixmaps go, so that its buttons never free a kept pixmap themselves.
void OnDisplayClosing(void* /*owner*/, NKivFollow::Ending /*ending*/, Display* display) {
    ColorDlg_EndDialog(End::kDisplayClosing, display);
}

// Whether `k` holds a cell of a colormap of the host's own, which the host
// may free (a screen's default colormap is never freed).
bool HoldsOwnCell(const KeptPixmap& k) {
    return k.hasCell && k.target.colormap != DefaultColormapOfScreen(k.target.screen);
}

// Motif's label noted the pixmap in its cache; the entry goes first.
void Free(KeptPixmap& k) {
    XmDestroyPixmap(k.target.screen, k.pixmap);
    // A pixmap the server refused does not exist to be freed.
    if (IsRefused(k.target.display, k.pixmap))
        ForgetRefused(k.target.display, k.pixmap);
    else
        XFreePixmap(k.target.display, k.pixmap);
    if (k.hasCell) XFreeColors(k.target.display, k.target.colormap, &k.cell, 1, 0);
}

// Frees the entries that `doomed` picks, keeps the others in their order,
// and stops following each display that is left without any. Cells go
// back under an error trap: the host may have freed their colormap.
template <typename Pick>
void FreeWhere(Pick doomed) {
    // Freed entries are marked with None until the array is compacted.
    // One trap per display with cells of a host's own colormap to give back
    // (two round trips).
    for (int i = 0; i < g_keptCount; ++i) {
        if (g_kept[i].pixmap == None || !HoldsOwnCell(g_kept[i]) || !doomed(g_kept[i])) continue;
        Display* display = g_kept[i].target.display;
        NKivX::ErrorTrap trap(display);
        for (int j = i; j < g_keptCount; ++j) {
            const KeptPixmap& k = g_kept[j];
            if (k.pixmap == None || !HoldsOwnCell(k) || k.target.display != display || !doomed(k))
                continue;
            Free(g_kept[j]);
            g_kept[j].pixmap = None;
        }
    }
    for (int i = 0; i < g_keptCount; ++i) {
        if (g_kept[i].pixmap == None || !doomed(g_kept[i])) continue;
        Free(g_kept[i]);
        g_kept[i].pixmap = None;
    }
    for (int i = 0; i < g_keptCount; ++i) {
        if (g_kept[i].pixmap != None) continue;
        Display* display = g_kept[i].target.display;
        bool left = false;
        for (int j = 0; j < g_keptCount && !left; ++j)
            left = g_kept[j].pixmap != None && g_kept[j].target.display == display;
        if (!left) NKivFollow::UnfollowDisplay(&g_keeperTag, display);
    }
    int kept = 0;
    for (int i = 0; i < g_keptCount; ++i)
        if (g_kept[i].pixmap != None) g_kept[kept++] = g_kept[i];
    g_keptCount = kept;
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

bool SwatchTarget::ComputesPixels() const {
    return depth == 24 && ComposableTrueColor(visual, depth) &&
           ChannelWidth(visual->red_mask) == 8 && ChannelWidth(visual->green_mask) == 8 &&
           ChannelWidth(visual->blue_mask) == 8;
}

bool SwatchTarget::ComposesAndConfirms() const {
    return !ComputesPixels() && ComposableTrueColor(visual, depth) && ComposesOn(display);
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

Pixmap KeptSwatch(const SwatchTarget& target, const NColorTypes::sRGBCOLOR& rgb) {
    for (int i = 0; i < g_keptCount; ++i)
        if (g_kept[i].target == target && SameColor(g_kept[i], rgb)) return g_kept[i].pixmap;
    return None;
}

bool KeepSwatch(const SwatchTarget& target, const NColorTypes::sRGBCOLOR& rgb, Pixmap pixmap,
                bool hasCell, unsigned long cell) {
    if (g_keptCount == g_keptCapacity && !Grow()) return false;
    // Unwatched, the pixmap could not be freed before its display closes.
    if (!KeepsOn(target.display) &&
        !NKivFollow::FollowDisplay(&g_keeperTag, target.display, OnDisplayClosing))
        return false;
    g_kept[g_keptCount++] = {target, rgb.red, rgb.green, rgb.blue, pixmap, hasCell, cell};
    return true;
}

bool IsKeptSwatch(Display* display, unsigned long pixmap) {
    for (int i = 0; i < g_keptCount; ++i)
        if (g_kept[i].target.display == display && g_kept[i].pixmap == pixmap) return true;
    return false;
}

void FreeKeptSwatches(Display* display) {
    if (display == nullptr) {
        // At unload no round trip is made (the server may be gone by the
        // time a process's statics go): cells of a host's own colormap,
        // which it may have freed, stay with that colormap, and go when the
        // host frees it or its connection ends; the pixmaps go now.
        for (int i = 0; i < g_keptCount; ++i)
            if (HoldsOwnCell(g_kept[i])) g_kept[i].hasCell = false;
    }
    FreeWhere([display](const KeptPixmap& k) {
        return display == nullptr || k.target.display == display;
    });
    if (display != nullptr) return;
    delete[] g_kept;
    g_kept = nullptr;
    g_keptCapacity = 0;
}

void DropRefusedSwatches() {
    // Free gives back a refused pixmap's cache entry and cell, not the pixmap.
    FreeWhere([](const KeptPixmap& k) { return IsRefused(k.target.display, k.pixmap); });
}

void FreeSwatchesOfOwnColormaps() {
    FreeWhere(HoldsOwnCell);
}

}  // namespace NColorDlg
