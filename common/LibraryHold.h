// Keeping the library mapped while its code is on the stack. An Xt
// callback of the library that calls into the host (a swatch's click, which
// ends in the client's colour callback) may see the host unload the library
// from inside that call: dlclose, or a C face's close. Such entries hold a
// reference to the library for the length of the call and drop it as their
// very last act, by a jump to dlclose that returns straight to Xt: where the
// host's dlclose came first, the library unloads then, with none of its code
// left on the stack.
#ifndef KIVCOLORSRVC_LIBRARYHOLD_H
#define KIVCOLORSRVC_LIBRARYHOLD_H

#include <X11/Intrinsic.h>

namespace NKivHold {

// A new reference to this library, or null where the library is not an
// object of its own (its sources linked into a program).
void* HoldLibrary();

}  // namespace NKivHold

// The entries Xt calls, each running its body (which returns the hold) and
// then dropping the hold from outside the library's code.
extern "C" void KivHeldActivate(Widget widget, XtPointer clientData, XtPointer callData);
extern "C" void KivHeldSwatchKey(Widget widget, XtPointer clientData, XEvent* event, Boolean* goOn);

// Their bodies.
extern "C" void* KivActivateBody(Widget widget, XtPointer clientData, XtPointer callData);
extern "C" void* KivSwatchKeyBody(Widget widget, XtPointer clientData, XEvent* event,
                                  Boolean* goOn);

#endif  // KIVCOLORSRVC_LIBRARYHOLD_H
