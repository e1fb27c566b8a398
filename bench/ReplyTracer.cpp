// Preloaded into the demo by scripts/demo-start.sh: counts the replies Xlib
// waits for (each a round trip) by who asked. Each wait is put down to the
// plug-in when a frame of libkivcolorsrvc is on the stack, to the toolkit
// when the code that called Xlib is Motif's, Xt's or libXpm's, and to the
// demo otherwise; with the Xlib function and the caller. The table goes to
// $KIV_TRACE_OUT (or stderr) at exit, one "count owner function <- caller"
// line each.
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <X11/Xlibint.h>

namespace {

std::map<std::string, unsigned long>* g_counts = nullptr;

// The file name of the object holding `address`, and the symbol's name.
std::string ModuleOf(void* address, std::string& symbol) {
    Dl_info info;
    symbol = "?";
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "?";
    if (info.dli_sname != nullptr) symbol = info.dli_sname;
    const char* base = std::strrchr(info.dli_fname, '/');
    return base != nullptr ? base + 1 : info.dli_fname;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool IsXlib(const std::string& module) {
    return StartsWith(module, "libX11") || StartsWith(module, "libxcb") ||
           StartsWith(module, "libXext") || StartsWith(module, "libXrender") ||
           StartsWith(module, "libXft") || StartsWith(module, "libXcursor") ||
           StartsWith(module, "libXfixes");
}

struct Report {
    ~Report() {
        if (g_counts == nullptr) return;
        const char* path = std::getenv("KIV_TRACE_OUT");
        FILE* out = path != nullptr ? std::fopen(path, "w") : stderr;
        if (out == nullptr) return;
        for (const auto& entry : *g_counts)
            std::fprintf(out, "%lu %s\n", entry.second, entry.first.c_str());
        if (out != stderr) std::fclose(out);
    }
} g_report;

}  // namespace

extern "C" __attribute__((visibility("default"))) Status _XReply(Display* dpy, xReply* reply,
                                                                 int extra, Bool discard) {
    using Real = Status (*)(Display*, xReply*, int, Bool);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_XReply"));
    if (g_counts == nullptr) g_counts = new std::map<std::string, unsigned long>;
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::string function = "?", caller = "?", owner;
    for (int i = 1; i < count; ++i) {
        std::string symbol;
        const std::string module = ModuleOf(frames[i], symbol);
        if (module.find("kivcolorsrvc") != std::string::npos) owner = "plug-in";
        if (caller != "?") continue;
        if (IsXlib(module))
            function = symbol;
        else
            caller = module + ":" + symbol;
    }
    if (owner.empty())
        owner = StartsWith(caller, "libXm") || StartsWith(caller, "libXt") ||
                        StartsWith(caller, "libXpm")
                    ? "toolkit"
                    : "demo";
    ++(*g_counts)[owner + " " + function + " <- " + caller];
    return real(dpy, reply, extra, discard);
}
