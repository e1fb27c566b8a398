// A child process followed through a pidfd (ChildProcess.h).
#include "xsession/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kivxsession {

namespace {

// Runs one child at a time, from fork and exec to the reaping that yields its status. Start
// records the pid and, where the kernel offers one, a pidfd; the other methods act on that pair.
// Exited, Wait and Stop all end in Forget, which clears both fields, so the object can start
// another child afterwards. Statuses are turned into shell form here: exit code 3 stays 3, death
// by signal 9 becomes 137.
int ShellStatus(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// If the file cannot be opened, `fd` stays as inherited. The opened descriptor closes at exec,
// while its dup2 copy stays open for the new program.
void Redirect(const std::string& path, int fd) {
    if (path.empty()) return;
    const int opened = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (opened >= 0) dup2(opened, fd);
}

}  // namespace

bool ChildProcess::Start(const std::vector<std::string>& argv, const ChildOptions& options,
                         std::string& error) {
    if (Started() || argv.empty()) {
        error = Started() ? "a child is running already" : "no program to run";
        return false;
    }
    // Everything the child needs is made before fork: after it, only
    // async-signal-safe calls.
    std::vector<std::string> args = argv;
    // These pointers lead into the strings of `args`, which must stay alive and unchanged until
    // exec.
    std::vector<char*> cargv;
    for (std::string& a : args) cargv.push_back(&a[0]);
    cargv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, options.deathSignal);
        // A parent that died before prctl took effect would trigger no death signal; the changed
        // parent pid reveals that case.
        if (getppid() != parent) _exit(127);
        for (const auto& e : options.env) setenv(e.first.c_str(), e.second.c_str(), 1);
        Redirect(options.out, STDOUT_FILENO);
        if (options.errFd >= 0)
            dup2(options.errFd, STDERR_FILENO);
        else
            Redirect(options.err, STDERR_FILENO);
        // Clears close-on-exec, in the child's copy of the descriptor only.
        if (options.keepFd >= 0) fcntl(options.keepFd, F_SETFD, 0);
        execvp(cargv[0], cargv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    pid_ = pid;
    // On failure this is -1, which sends Signal and Wait down their pid-based paths.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    return true;
}

bool ChildProcess::Signal(int signal) {
    if (!Started()) return false;
    // Through the pidfd: the signal reaches this child, never a process
    // that took its pid after it was reaped.
    if (pidfd_ >= 0) return syscall(SYS_pidfd_send_signal, pidfd_, signal, nullptr, 0) == 0;
    return kill(pid_, signal) == 0;
}

void ChildProcess::Forget(int raw, int& status) {
    status = ShellStatus(raw);
    if (pidfd_ >= 0) close(pidfd_);
    pidfd_ = -1;
    pid_ = -1;
}

void ChildProcess::Reap(int& status) {
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    Forget(raw, status);
}

bool ChildProcess::Exited(int& status) {
    if (!Started()) return false;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
    Forget(raw, status);
    return true;
}

bool ChildProcess::Wait(int ms, int& status) {
    if (!Started()) return false;
    if (pidfd_ >= 0) {
        // A pidfd turns readable when the process ends, so the Reap that follows does not have to
        // wait long.
        pollfd p{pidfd_, POLLIN, 0};
        int ready;
        while ((ready = poll(&p, 1, ms)) < 0 && errno == EINTR) {
        }
        if (ready <= 0) return false;
        Reap(status);
        return true;
    }
    // Without pidfds (kernels before 5.3): a plain poll of the pid.
    for (int waited = 0; waited <= ms; waited += 10) {
        // Checked before each sleep, so `ms` of 0 still looks once and 25 looks three times, at 0,
        // 10 and 20.
        if (Exited(status)) return true;
        usleep(10 * 1000);
    }
    return false;
}

bool ChildProcess::Stop(int graceMs) {
    if (!Started()) return true;
    Signal(SIGTERM);
    int status = 0;
    if (Wait(graceMs, status)) return true;
    Signal(SIGKILL);
    // Waits without a bound, as SIGKILL cannot be caught or ignored.
    Reap(status);
    return false;
}

}  // namespace kivxsession
