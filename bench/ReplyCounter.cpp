// Preloaded into a measured process: counts the replies Xlib waits for
// (each one a round trip to the X server) by wrapping _XReply, for the
// first-show benchmark to read through kiv_reply_count. With
// KIV_TRACE_OUT set (scripts/demo-start.sh), each wait is also put down to
// who asked: to the plug-in when a frame of libkivcolorsrvc is on the
// stack, to the toolkit when the code that called Xlib is Motif's, Xt's or
// libXpm's, and to the program otherwise; with the Xlib function and the
// caller. That table goes to $KIV_TRACE_OUT at exit, one "count owner
// function <- caller" line each, or at SIGUSR1, which then ends the
// process.
#include <dlfcn.h>
#include <execinfo.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <X11/Xlibint.h>

namespace {

unsigned long g_replies = 0;
const char* const g_traceOut = std::getenv("KIV_TRACE_OUT");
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

void WriteReport() {
    if (g_counts == nullptr) return;
    FILE* out = std::fopen(g_traceOut, "w");
    if (out == nullptr) return;
    for (const auto& entry : *g_counts)
        std::fprintf(out, "%lu %s\n", entry.second, entry.first.c_str());
    std::fclose(out);
}

struct Report {
    ~Report() { WriteReport(); }
} g_report;

// SIGUSR2 marks a moment: the waits after it are put down apart, each
// owner prefixed with "after-mark ".
volatile std::sig_atomic_t g_marked = 0;

void Mark(int) {
    g_marked = 1;
}

// SIGUSR1: the table as it stands, and the end, with nothing more done (no
// save at a quit): what a measurement up to a moment of its choosing
// wants. Sent while the program waits for events, so nothing is torn.
void ReportAndEnd(int) {
    WriteReport();
    _exit(0);
}

__attribute__((constructor)) void CatchReportSignal() {
    if (std::getenv("KIV_TRACE_OUT") == nullptr) return;
    std::signal(SIGUSR1, ReportAndEnd);
    std::signal(SIGUSR2, Mark);
}

// Puts the wait being made down to who asked for it.
__attribute__((noinline)) void Trace() {
    if (g_counts == nullptr) g_counts = new std::map<std::string, unsigned long>;
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::string function = "?", caller = "?", owner;
    for (int i = 2; i < count; ++i) {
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
    if (g_marked) owner = "after-mark " + owner;
    ++(*g_counts)[owner + " " + function + " <- " + caller];
}

}  // namespace

extern "C" __attribute__((visibility("default"))) unsigned long kiv_reply_count() {
    return g_replies;
}

extern "C" __attribute__((visibility("default"))) Status _XReply(Display* dpy, xReply* reply,
                                                                 int extra, Bool discard) {
    using Real = Status (*)(Display*, xReply*, int, Bool);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_XReply"));
    ++g_replies;
    if (g_traceOut != nullptr) Trace();
    return real(dpy, reply, extra, discard);
}
