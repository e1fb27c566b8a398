// The server's count of one client's resources by type (PIXMAP, WINDOW, GC,
// COLORMAP...), asked through X-Resource; the client is named by any
// resource of its own.
#ifndef KIV_TESTS_CLIENTRESOURCES_H
#define KIV_TESTS_CLIENTRESOURCES_H

#include <map>
#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

namespace kivtest {

inline std::map<std::string, int> ClientResources(Display* dpy, XID ofClient) {
    std::map<std::string, int> counts;
    int n = 0;
    XResType* types = nullptr;
    if (!XResQueryClientResources(dpy, ofClient, &n, &types)) return counts;
    for (int i = 0; i < n; ++i) {
        char* name = XGetAtomName(dpy, types[i].resource_type);
        counts[name != nullptr ? name : "?"] = types[i].count;
        XFree(name);
    }
    XFree(types);
    return counts;
}

inline std::string DescribeResources(const std::map<std::string, int>& counts) {
    std::string text;
    for (const auto& c : counts) text += c.first + "=" + std::to_string(c.second) + " ";
    return text;
}

}  // namespace kivtest

#endif  // KIV_TESTS_CLIENTRESOURCES_H
