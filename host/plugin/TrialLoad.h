// The plug-in's file opened, and its loading tried, where neither can take
// the program with it: the open and the check on a thread of their own
// (a file system that never answers), the load in a short-lived child (a
// plug-in that faults, exits or never returns from its initialisers), each
// waited for a bounded time that a quit signal cuts short.
#ifndef KIV_HOST_PLUGIN_TRIALLOAD_H
#define KIV_HOST_PLUGIN_TRIALLOAD_H

#include <csignal>
#include <string>

namespace kivhost {

struct LoadLimits {
    int waitMs = 10000;                                // for the open, and for the trial
    const volatile std::sig_atomic_t* quit = nullptr;  // set: stop waiting
};

enum class TrialResult {
    kLoaded,       // the child loaded it
    kLoadFailed,   // dlopen failed in the child: the real load says why
    kRefused,      // `why` says what loading it does to a process
    kInterrupted,  // a quit signal came while waiting
};

// Opens `path` for reading and runs `check` on the descriptor, on a thread,
// waiting at most limits.waitMs. The descriptor, or -1 with `why` (and
// `missing` when there is no such file); with limits.quit set meanwhile,
// -1 with `interrupted`.
int OpenAndCheck(const std::string& path, bool (*check)(int fd, std::string& why),
                 const LoadLimits& limits, std::string& why, bool& missing, bool& interrupted);

// dlopen of `descriptorPath` in a child that reports through a pipe once
// dlopen has returned: a child that dies, exits or is still loading when
// the wait ends never reported, and the plug-in is refused.
TrialResult TrialLoad(const std::string& descriptorPath, const LoadLimits& limits,
                      std::string& why);

}  // namespace kivhost

#endif  // KIV_HOST_PLUGIN_TRIALLOAD_H
