// Recording versions of the host's geometry functions, defined by every test
// program that loads the library.
#ifndef KIV_TESTS_GEOMETRYRECORDER_H
#define KIV_TESTS_GEOMETRYRECORDER_H

#include <functional>
#include <string>

#include <X11/Intrinsic.h>

namespace kivtest {

struct GeometryCall {
    std::string appName;
    std::string key;
    Widget widget = nullptr;
    int flags = -1;
};

struct GeometryRecorder {
    int getCalls = 0;
    int setCalls = 0;
    GeometryCall lastGet;
    GeometryCall lastSet;
    // Runs inside SetXdefaultsWidgetDimension, e.g. to inspect the library's
    // state while it unloads.
    std::function<void()> onSet;

    void Reset() { *this = GeometryRecorder(); }
};

GeometryRecorder& Geometry();

}  // namespace kivtest

#endif  // KIV_TESTS_GEOMETRYRECORDER_H
