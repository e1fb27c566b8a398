// libkivpicker-scope.so.1: the geometry functions the plug-in calls, in the
// global scope for a picker that is not, forwarded to the hooks of the
// picker that holds the process's claim. Loaded with RTLD_GLOBAL, it brings
// libXpm (which it links for the plug-in alone) into that scope too. A
// program that exports the two functions itself comes first in the global
// scope: the plug-in then calls the program's, and these stay unused.
#include "hostkit/PickerScope.h"

#include <kivcolorsrvc/XdefaultsDimension.h>

#define KIV_SCOPE_EXPORT __attribute__((visibility("default")))

namespace {

const void* g_owner = nullptr;  // the picker that holds the claim
const KivPickerGeometry* g_route = nullptr;

int Forward(KivPickerGeometryProc proc, const char* key, Widget widget) {
    if (proc == nullptr || widget == nullptr) return 0;
    const char* name = g_route->appName;
    const char* className = g_route->appClass;
    if (name == nullptr || className == nullptr) {
        String xtName = nullptr;
        String xtClass = nullptr;
        XtGetApplicationNameAndClass(XtDisplay(widget), &xtName, &xtClass);
        if (name == nullptr) name = xtName;
        if (className == nullptr) className = xtClass;
    }
    return proc(widget, name, className, key, g_route->clientData);
}

}  // namespace

extern "C" {

KIV_SCOPE_EXPORT int KivPickerScopeClaim(const void* owner, const KivPickerGeometry* route) {
    if (g_owner != nullptr || owner == nullptr || route == nullptr) return 0;
    g_owner = owner;
    g_route = route;
    return 1;
}

KIV_SCOPE_EXPORT void KivPickerScopeRelease(const void* owner) {
    if (owner != g_owner) return;
    g_owner = nullptr;
    g_route = nullptr;
}

// The plug-in's (appName, key) is its own fixed pair: the holder's key
// replaces the name, and the plug-in's key names the item.
KIV_SCOPE_EXPORT int GetXdefaultsWidgetDimension(const char* /*appName*/, const char* key,
                                                 Widget widget, int /*flags*/) {
    return g_owner != nullptr ? Forward(g_route->restore, key, widget) : 0;
}

KIV_SCOPE_EXPORT int SetXdefaultsWidgetDimension(const char* /*appName*/, const char* key,
                                                 Widget widget) {
    return g_owner != nullptr ? Forward(g_route->save, key, widget) : 0;
}

}  // extern "C"
