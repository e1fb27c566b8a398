// What the C face asks of libkivpicker-scope.so.1, the small library it
// loads into the process's global scope before the plug-in: there the
// plug-in finds libXpm and the two geometry functions even when the picker
// itself lives in a module loaded with RTLD_LOCAL. The scope keeps the
// process's one claim on the dialog, whichever module's copy of the C face
// holds it, and forwards the geometry calls to that holder's hooks.
#ifndef KIVCOLORSRVC_PICKERSCOPE_H
#define KIVCOLORSRVC_PICKERSCOPE_H

#include <kivcolorsrvc/kivpicker.h>

extern "C" {

constexpr char kPickerScopeSoname[] = "libkivpicker-scope.so.1";
constexpr char kPickerScopeClaimSymbol[] = "KivPickerScopeClaim";
constexpr char kPickerScopeReleaseSymbol[] = "KivPickerScopeRelease";

// Claims the dialog for `owner`, whose geometry then goes where `route`
// says as it says at each call: 1, or 0 while another owner holds it.
typedef int (*KivPickerScopeClaimFn)(const void* owner, const KivPickerGeometry* route);
// Gives the claim back; an owner that holds none changes nothing.
typedef void (*KivPickerScopeReleaseFn)(const void* owner);

}  // extern "C"

#endif  // KIVCOLORSRVC_PICKERSCOPE_H
