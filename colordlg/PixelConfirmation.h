// Swatch pixels composed in the client on a TrueColor visual whose channels
// are not 8 bits wide (15- and 16-bit TrueColor, the depths VNC and remote
// desktops choose), confirmed without a wait: the AllocColor requests a
// server would have answered still go out, after the swatches, and their
// replies are read whenever Xlib next reads. A swatch whose server pixel
// differs is filled with the server's pixel and its button redrawn; where
// the first swatch differs, the display composes no more, and later builds
// there ask for the pixels with one wait as before.
#ifndef KIVCOLORSRVC_PIXELCONFIRMATION_H
#define KIVCOLORSRVC_PIXELCONFIRMATION_H

#include <X11/Xlib.h>

namespace NColorDlg {

struct ComposedSwatch {
    Pixmap pixmap;
    unsigned short red, green, blue;  // as asked for (16-bit components)
    unsigned long pixel;              // as composed
};

// Whether swatches may be composed on `display`: no confirmation there has
// found the server composing otherwise.
bool ComposesOn(Display* display);

// Asks `colormap` for the pixels of `swatches` (at most 32) without waiting.
// Once every reply is in, a swatch whose pixel differs is filled with the
// server's (from an Xt timer of the display's application context: no
// request may be made while Xlib reads) and `repaint` is called. With a
// confirmation already under way, this one waits for its replies.
void ConfirmComposedPixels(Display* display, Colormap colormap, const ComposedSwatch* swatches,
                           int count, void (*repaint)());

// Takes back the reply handler and the timer of a confirmation under way on
// `display` (on any display when null): at the display's closing and at
// the unload, when neither may run again.
void CancelConfirmation(Display* display);

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_PIXELCONFIRMATION_H
