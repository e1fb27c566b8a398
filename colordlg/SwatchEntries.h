// The swatches' Xt entries that reach the host: the activate callback
// (XmColorBtn_OnClickBtn) and the key handler (ColorDlg_OnSwatchKey), each
// run with the library held (common/LibraryHold.h), so that the host may
// unload the library from inside its colour callback.
#ifndef KIVCOLORSRVC_SWATCHENTRIES_H
#define KIVCOLORSRVC_SWATCHENTRIES_H

#include <X11/Intrinsic.h>

// What Xt calls.
extern "C" void KivHeldActivate(Widget widget, XtPointer clientData, XtPointer callData);
extern "C" void KivHeldSwatchKey(Widget widget, XtPointer clientData, XEvent* event, Boolean* goOn);

// Their work; each returns the hold to drop.
extern "C" void* KivActivateBody(Widget widget, XtPointer clientData, XtPointer callData);
extern "C" void* KivSwatchKeyBody(Widget widget, XtPointer clientData, XEvent* event,
                                  Boolean* goOn);

#endif  // KIVCOLORSRVC_SWATCHENTRIES_H
