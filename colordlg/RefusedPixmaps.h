// Swatch pixmaps the server refuses (BadAlloc: its memory is exhausted).
// The first show waits for no reply, so the library cannot learn of a
// refusal before the host goes on. Instead an error filter on the display
// (Xlib's wire-to-error hooks for the few error codes concerned, which see
// an error before the host's handler does, and cost the requests nothing)
// takes the errors of the requests that made each of the dialog's swatch
// pixmaps (libXpm's), and of every later request that names a refused
// pixmap (Motif drawing a swatch label), so that none reaches the host; the library notes which
// pixmaps were refused (the server's BadAlloc names no resource: the request's place tells), and
// its swatches and queries hand out XmUNSPECIFIED_PIXMAP for them from then on
// (ColorDlg_SettleRefusedSwatches).
#ifndef KIVCOLORSRVC_REFUSEDPIXMAPS_H
#define KIVCOLORSRVC_REFUSEDPIXMAPS_H

#include <X11/Xlib.h>

namespace NColorDlg {

// The requests `first` to `last` of `display` made the swatch `pixmap`:
// their errors are taken by the filter, and a BadAlloc among them marks it
// refused. Out of memory the swatch goes unfiltered.
void NoteSwatchRequests(Display* display, unsigned long first, unsigned long last, Pixmap pixmap);

// Whether the server refused `pixmap` of `display`, as far as Xlib has read.
bool IsRefused(Display* display, unsigned long pixmap);
// The refused pixmap is no longer named by anything of the library's.
void ForgetRefused(Display* display, unsigned long pixmap);
// Whether any pixmap of any display is known refused.
bool AnyRefused();

// Takes the filter off `display` (closing), or off every display (null: the
// library leaves the process); no hook into its code may stay.
void DropFilters(Display* display);

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_REFUSEDPIXMAPS_H
