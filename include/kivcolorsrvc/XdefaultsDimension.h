// Geometry functions that the HOST application must define and export (link
// the host with -rdynamic). The library calls them; it never defines them.
// A host on the C face (<kivcolorsrvc/kivpicker.h>) may give its picker two
// hooks instead (KivPickerSetGeometry): the C face's scope library then
// defines these and forwards them.
#ifndef KIVCOLORSRVC_XDEFAULTSDIMENSION_H
#define KIVCOLORSRVC_XDEFAULTSDIMENSION_H

#include <X11/Intrinsic.h>

#ifdef __cplusplus
extern "C" {
#endif

// Applies to `widget` the x, y, width and height that the host keeps in its
// X resource defaults for (appName, key). The library passes "vorbenix",
// "ColorDialog", the dialog shell and flags 0 right after each build of the
// dialog is first shown (a dialog built again after its shell was destroyed
// is restored again). The result is not read.
int GetXdefaultsWidgetDimension(const char* appName, const char* key, Widget widget, int flags);

// Stores the current x, y, width and height of `widget` under (appName, key)
// for the next run. Called once for each built dialog whose geometry was
// restored: when its shell is destroyed or its display closed, or at unload
// where the dialog object was used (a host of the plain functions alone
// calls ColorDlg_OnDestroy before it unloads). The result is not read.
int SetXdefaultsWidgetDimension(const char* appName, const char* key, Widget widget);

#ifdef __cplusplus
}
#endif

#endif  // KIVCOLORSRVC_XDEFAULTSDIMENSION_H
