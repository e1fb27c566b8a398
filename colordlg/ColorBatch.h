// The palette's colour cells asked for together: every AllocColor request
// is sent at once and their replies read after one wait, so that a first
// show on a colormap visual (PseudoColor, GrayScale, DirectColor, 15- and
// 16-bit TrueColor) costs one round trip instead of one per swatch. The
// requests are those libXpm would make, in the same order, so the cells are
// the same; libXpm is then told each pixel through its allocator hook.
#ifndef KIVCOLORSRVC_COLORBATCH_H
#define KIVCOLORSRVC_COLORBATCH_H

#include <X11/Xlib.h>

namespace NColorDlg {

struct BatchedColor {
    unsigned short red, green, blue;  // as asked for (16-bit components)
    unsigned long pixel;              // the cell given, when `allocated`
    bool allocated;                   // else the request failed (a full colormap)
    bool used;                        // taken by a swatch
};

// Puts one AllocColor request in Xlib's buffer; the display is locked by
// the caller, whose reply handler takes the answer.
void QueueAllocColor(Display* display, Colormap colormap, unsigned short red, unsigned short green,
                     unsigned short blue);

// Asks `colormap` for every colour of `colors` with one wait. A failed
// request is no X error for the host; its entry stays unallocated.
void AllocateTogether(Display* display, Colormap colormap, BatchedColor* colors, int count);

// The cells of one build, asked for together, that libXpm's allocator hook
// (PreparedPixel, with the table as its closure) hands out to the swatches.
struct PreparedColors {
    BatchedColor* colors = nullptr;
    int count = 0;
    Colormap colormap = None;
};

// Gives back the cells of `prepared` that no swatch took.
void ReleasePreparedColors(Display* display, const PreparedColors& prepared);

// libXpm's allocator: a cell of the PreparedColors `closure` for the colour
// if there is one, else XAllocColor as libXpm itself would. 1 allocated, 0
// failed, -1 no colour.
int PreparedPixel(Display* display, Colormap colormap, char* colorName, XColor* color,
                  void* closure);

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_COLORBATCH_H
