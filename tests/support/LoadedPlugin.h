// The plug-in loaded at run time as a host loads it (dlopen, names looked
// up with dlsym), and the server-side probes that tests of unloading need.
#ifndef KIV_TESTS_LOADEDPLUGIN_H
#define KIV_TESTS_LOADEDPLUGIN_H

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include <kivcolorsrvc/PluginSymbols.h>

namespace kivtest {

class LoadedPlugin {
  public:
    using InitFn = int (*)(const char*, void*, void*);

    explicit LoadedPlugin(std::string path) : path_(std::move(path)) {}
    ~LoadedPlugin() {
        if (handle_ != nullptr) dlclose(handle_);
    }

    // dlopen with RTLD_NOW, as a host that wants failures at load does.
    ::testing::AssertionResult Load() {
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) return ::testing::AssertionFailure() << dlerror();
        init_ = reinterpret_cast<InitFn>(dlsym(handle_, NKivSymbols::kInitKivPlugin));
        if (init_ == nullptr) return ::testing::AssertionFailure() << dlerror();
        return ::testing::AssertionSuccess();
    }

    // dlclose, then checks that the library really left the process.
    ::testing::AssertionResult Unload() {
        if (dlclose(handle_) != 0) return ::testing::AssertionFailure() << dlerror();
        handle_ = nullptr;
        if (dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr)
            return ::testing::AssertionFailure() << "the library stayed loaded";
        return ::testing::AssertionSuccess();
    }

    bool Loaded() const { return handle_ != nullptr; }
    int Init(void* host) { return init_("kivtest", nullptr, host); }

    template <typename T>
    T* Symbol(const char* name) {
        return reinterpret_cast<T*>(dlsym(handle_, name));
    }
    // The widget an exported widget variable holds now.
    Widget WidgetVar(const char* name) { return *Symbol<Widget>(name); }

  private:
    std::string path_;
    void* handle_ = nullptr;
    InitFn init_ = nullptr;
};

namespace detail {
inline int& BadResourceCount() {
    static int count = 0;
    return count;
}
inline int CountBadResource(Display*, XErrorEvent* e) {
    if (e->error_code == BadDrawable || e->error_code == BadWindow || e->error_code == BadPixmap)
        ++BadResourceCount();
    return 0;
}
// Runs `probe` with errors counted instead of reported; true if none came.
template <typename Probe>
bool Succeeds(Display* dpy, Probe probe) {
    XSync(dpy, False);
    auto previous = XSetErrorHandler(CountBadResource);
    BadResourceCount() = 0;
    const bool ok = probe() && (XSync(dpy, False), BadResourceCount() == 0);
    XSetErrorHandler(previous);
    return ok;
}
}  // namespace detail

// How many of `pixmaps` the server still knows, asked without dispatching
// any event to the application.
inline int LivePixmaps(Display* dpy, const std::vector<Pixmap>& pixmaps) {
    int live = 0;
    for (Pixmap p : pixmaps) {
        live += detail::Succeeds(dpy, [&] {
            Window root;
            int x, y;
            unsigned w, h, border, depth;
            return XGetGeometry(dpy, p, &root, &x, &y, &w, &h, &border, &depth) != 0;
        });
    }
    return live;
}

// Whether the server still has the window `w`.
inline bool WindowExists(Display* dpy, Window w) {
    return detail::Succeeds(dpy, [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(dpy, w, &attributes) != 0;
    });
}

// Windows in the tree under the root, the root excluded.
inline int WindowCount(Display* dpy, Window w) {
    Window root, parent;
    Window* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return 0;
    int count = static_cast<int>(n);
    for (unsigned i = 0; i < n; ++i) count += WindowCount(dpy, children[i]);
    if (children != nullptr) XFree(children);
    return count;
}

}  // namespace kivtest

#endif  // KIV_TESTS_LOADEDPLUGIN_H
