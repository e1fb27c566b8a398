// The defaults file behind the geometry functions that the plug-in calls
// (GetXdefaultsWidgetDimension, SetXdefaultsWidgetDimension): the
// program's own, which it builds, names here and keeps until the plug-in is
// unloaded. The functions' signatures are the plug-in's, so this is the
// one place they learn of it.
#ifndef KIV_HOST_GEOMETRY_GEOMETRYFUNCTIONS_H
#define KIV_HOST_GEOMETRY_GEOMETRYFUNCTIONS_H

#include <X11/Xlib.h>

#include "host/defaults/XdefaultsFile.h"

namespace kivhost {

// With none named (or nullptr), nothing is restored and a save fails (-1).
void KeepGeometryIn(XdefaultsFile* file);

// After the monitors of `dpy` changed (FollowMonitors' call): a dialog on
// screen that is now off every monitor, or beyond the screen's edge, comes
// back wholly onto the monitor it overlaps most, or the nearest.
void KeepDialogOnMonitors(Display* dpy);

}  // namespace kivhost

#endif  // KIV_HOST_GEOMETRY_GEOMETRYFUNCTIONS_H
