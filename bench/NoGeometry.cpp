// The geometry functions every host exports to the plug-in; the benchmarks
// keep no geometry.
#include <kivcolorsrvc/XdefaultsDimension.h>

extern "C" int GetXdefaultsWidgetDimension(const char*, const char*, Widget, int) {
    return 0;
}
extern "C" int SetXdefaultsWidgetDimension(const char*, const char*, Widget) {
    return 0;
}
