// Preloaded into a benchmark process: counts the replies Xlib waits for
// (each one a round trip to the X server) by wrapping _XReply.
#include <dlfcn.h>

#include <X11/Xlibint.h>

namespace {
unsigned long g_replies = 0;
}

extern "C" __attribute__((visibility("default"))) unsigned long kiv_reply_count() {
    return g_replies;
}

extern "C" __attribute__((visibility("default"))) Status _XReply(Display* dpy, xReply* reply,
                                                                 int extra, Bool discard) {
    using Real = Status (*)(Display*, xReply*, int, Bool);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_XReply"));
    ++g_replies;
    return real(dpy, reply, extra, discard);
}
