// The recording geometry functions.
#include "tests/support/GeometryRecorder.h"

#include <kivcolorsrvc/XdefaultsDimension.h>

namespace kivtest {

GeometryRecorder& Geometry() {
    // Never destroyed: the library may call in while it is being unloaded
    // at process exit, after this program's own statics are gone.
    static GeometryRecorder* recorder = new GeometryRecorder;
    return *recorder;
}

}  // namespace kivtest

extern "C" int GetXdefaultsWidgetDimension(const char* appName, const char* key, Widget widget,
                                           int flags) {
    auto& r = kivtest::Geometry();
    ++r.getCalls;
    r.lastGet = {appName ? appName : "(null)", key ? key : "(null)", widget, flags};
    return 0;
}

extern "C" int SetXdefaultsWidgetDimension(const char* appName, const char* key, Widget widget) {
    auto& r = kivtest::Geometry();
    ++r.setCalls;
    r.lastSet = {appName ? appName : "(null)", key ? key : "(null)", widget, 0};
    if (r.onSet) r.onSet();
    return 0;
}
