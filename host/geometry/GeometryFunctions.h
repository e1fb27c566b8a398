// The defaults file behind the geometry functions that the plug-in calls
// (GetXdefaultsWidgetDimension, SetXdefaultsWidgetDimension): the
// program's own, which it builds, names here and keeps until the plug-in is
// unloaded. The functions' signatures are the plug-in's, so this is the
// one place they learn of it.
#ifndef KIV_HOST_GEOMETRY_GEOMETRYFUNCTIONS_H
#define KIV_HOST_GEOMETRY_GEOMETRYFUNCTIONS_H

#include "host/defaults/XdefaultsFile.h"

namespace kivhost {

// With none named (or nullptr), nothing is restored and a save fails (-1).
void KeepGeometryIn(XdefaultsFile* file);

}  // namespace kivhost

#endif  // KIV_HOST_GEOMETRY_GEOMETRYFUNCTIONS_H
