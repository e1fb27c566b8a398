// The bounded open and the trial load (TrialLoad.h).
#include "host/plugin/TrialLoad.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "host/files/DirectoryFiles.h"

namespace kivhost {

namespace {

constexpr int kStepMs = 50;  // how often a wait looks at the quit flag

bool QuitNoted(const LoadLimits& limits) {
    return limits.quit != nullptr && *limits.quit != 0;
}

std::string Seconds(int ms) {
    return std::to_string(ms / 1000) + " s";
}

// Shared by the caller and the thread, so that a thread left behind on a
// file system that never answers touches nothing the caller freed, and
// closes what it opens too late.
struct OpenRequest {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false, abandoned = false;
    int fd = -1, error = 0;
    std::string why;
};

void Open(OpenRequest& request, const std::string& path, bool (*check)(int, std::string&)) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int error = fd < 0 ? errno : 0;
    std::string why;
    if (fd >= 0 && !check(fd, why)) {
        close(fd);
        fd = -1;
    }
    std::lock_guard<std::mutex> lock(request.mutex);
    if (request.abandoned) {
        if (fd >= 0) close(fd);
        return;
    }
    request.fd = fd;
    request.error = error;
    request.why = why;
    request.done = true;
    request.answered.notify_all();
}

// The child's exit handler, registered after the fork and so run first: a
// plug-in that calls exit() from its initialiser must not run the parent's
// exit handlers and static destructors here (they would stop the parent's
// X server). Its status is kept.
void LeaveAtOnce(int status, void*) {
    _exit(status);
}

}  // namespace

int OpenAndCheck(const std::string& path, bool (*check)(int fd, std::string& why),
                 const LoadLimits& limits, std::string& why, bool& missing, bool& interrupted) {
    missing = interrupted = false;
    auto request = std::make_shared<OpenRequest>();
    try {
        std::thread([request, path, check] { Open(*request, path, check); }).detach();
    } catch (const std::system_error&) {  // no thread to be had: open here
        Open(*request, path, check);
    }
    std::unique_lock<std::mutex> lock(request->mutex);
    for (int waited = 0; !request->done; waited += kStepMs) {
        if (QuitNoted(limits) || waited >= limits.waitMs) {
            request->abandoned = true;
            interrupted = QuitNoted(limits);
            why = "its file system did not answer within " + Seconds(limits.waitMs);
            return -1;
        }
        request->answered.wait_for(lock, std::chrono::milliseconds(kStepMs));
    }
    if (request->fd < 0) {
        missing = request->error == ENOENT;
        why = request->error != 0 ? Reason(request->error) : request->why;
    }
    return request->fd;
}

TrialResult TrialLoad(const std::string& descriptorPath, const LoadLimits& limits,
                      std::string& why) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return TrialResult::kLoaded;  // the real load is the trial
    // Nothing buffered here may be written again by a child that exits.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return TrialResult::kLoaded;
    }
    if (child == 0) {
        close(report[0]);
        on_exit(LeaveAtOnce, nullptr);
        const char loaded = dlopen(descriptorPath.c_str(), RTLD_NOW | RTLD_LOCAL) ? 'y' : 'n';
        _exit(write(report[1], &loaded, 1) == 1 ? 0 : 2);
    }
    close(report[1]);
    char answer = 0;
    TrialResult result = TrialResult::kRefused;
    for (int waited = 0;; waited += kStepMs) {
        struct pollfd wait = {report[0], POLLIN, 0};
        const int ready = poll(&wait, 1, kStepMs);
        if (ready > 0) {
            const ssize_t n = read(report[0], &answer, 1);
            if (n == 1) result = answer == 'y' ? TrialResult::kLoaded : TrialResult::kLoadFailed;
            break;  // the answer, or the end of a child that never gave one
        }
        if (QuitNoted(limits)) {
            result = TrialResult::kInterrupted;
            why = "interrupted";
            break;
        }
        if (waited >= limits.waitMs) {
            why = "loading it does not return within " + Seconds(limits.waitMs);
            break;
        }
    }
    close(report[0]);
    if (result != TrialResult::kLoaded && result != TrialResult::kLoadFailed) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (result == TrialResult::kRefused && why.empty()) {
        if (WIFSIGNALED(status))
            why = std::string("loading it ends a process with ") + strsignal(WTERMSIG(status));
        else
            why = "loading it exits the process (status " +
                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    }
    return result;
}

}  // namespace kivhost
