#include "ChildProcess.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kivxsession {

namespace {

void Reap(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool StopChild(pid_t& pid, int graceMs) {
    if (pid <= 0) return true;
    const pid_t child = pid;
    pid = -1;
    // A pidfd turns readable when the child ends: the wait follows the
    // child, the grace period only bounds it.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    kill(child, SIGTERM);
    bool ended = false;
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        int ready;
        while ((ready = poll(&p, 1, graceMs)) < 0 && errno == EINTR) {
        }
        ended = ready > 0;
        close(pidfd);
    }
    if (!ended) kill(child, SIGKILL);
    Reap(child);
    return ended;
}

}  // namespace kivxsession
