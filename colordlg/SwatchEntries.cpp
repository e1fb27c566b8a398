// The swatches' Xt entries, held (SwatchEntries.h).
#include "colordlg/SwatchEntries.h"

#include <dlfcn.h>

#include "common/LibraryHold.h"

#if KIV_HELD_ENTRIES_IN_ASSEMBLY
KIV_HELD_ENTRY(KivHeldActivate, KivActivateBody);
KIV_HELD_ENTRY(KivHeldSwatchKey, KivSwatchKeyBody);
#else
// Safe unless the host unloads the library from inside the call, which the
// manual pages forbid on such machines.
extern "C" void KivHeldActivate(Widget widget, XtPointer clientData, XtPointer callData) {
    if (void* hold = KivActivateBody(widget, clientData, callData)) dlclose(hold);
}
extern "C" void KivHeldSwatchKey(Widget widget, XtPointer clientData, XEvent* event,
                                 Boolean* goOn) {
    if (void* hold = KivSwatchKeyBody(widget, clientData, event, goOn)) dlclose(hold);
}
#endif
