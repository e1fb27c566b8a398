// Recording stand-ins for a few X library functions, defined in the test
// program so that the plug-in's calls reach them first; each forwards to
// the real function.
#ifndef KIV_TESTS_XINTERPOSE_H
#define KIV_TESTS_XINTERPOSE_H

#include <string>
#include <vector>

#include <X11/Intrinsic.h>

namespace kivtest {

struct RecordedArg {
    std::string name;
    XtArgVal value;
};

struct XCalls {
    int createPushButton = 0;
    std::string lastPushButtonName;
    std::vector<RecordedArg> lastPushButtonArgs;
    std::vector<unsigned long> freedPixmaps;
    // When set, XpmCreatePixmapFromData fails with this status.
    int failXpmWith = 0;
};

XCalls& Calls();

}  // namespace kivtest

#endif  // KIV_TESTS_XINTERPOSE_H
