// A child process that the program starts and ends for certain: the private
// X servers, the window managers and the demo that the tests and the
// headless demo run. It is followed through a pidfd, so that waits follow
// the child itself and a recycled pid is never signalled; stopping is
// SIGTERM, a bounded wait, then SIGKILL; nothing outlives the program that
// started it (the child is killed when its parent dies).
#ifndef KIV_XSESSION_CHILDPROCESS_H
#define KIV_XSESSION_CHILDPROCESS_H

#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace kivxsession {

// How long a child has after SIGTERM before it is killed.
constexpr int kStopGraceMs = 10000;

struct ChildOptions {
    std::string out = "/dev/null";                         // the child's standard output and error
    std::string err = "/dev/null";                         // (empty: the parent's own)
    std::vector<std::pair<std::string, std::string>> env;  // set in the child
    int keepFd = -1;      // a descriptor that survives exec (e.g. for -displayfd)
    int errFd = -1;       // the child's standard error instead of `err`
    int deathSignal = 9;  // what the child gets when its parent dies (SIGKILL)
};

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `argv` (argv[0] looked up on PATH when it has no slash). False
    // with `error` when the child could not be made; a program that cannot
    // be run exits 127, as from a shell.
    bool Start(const std::vector<std::string>& argv, const ChildOptions& options,
               std::string& error);

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Readable once the child has ended: for poll, beside other waits.
    int PidFd() const { return pidfd_; }

    // Sends `signal` to the child; false, and nothing sent, when no child
    // is running (never kill(-1) or a pid reused by another process).
    bool Signal(int signal);

    // Whether the child has ended, without waiting; then reaped, with its
    // status as a shell gives it: the exit code, or 128 + the signal.
    bool Exited(int& status);
    // The same, waiting at most `ms` for the end.
    bool Wait(int ms, int& status);

    // SIGTERM, up to `graceMs` for the child to go, then SIGKILL; reaped.
    // True when it went on SIGTERM (or was not running).
    bool Stop(int graceMs = kStopGraceMs);

  private:
    void Reap(int& status);
    // The child is reaped with wait status `raw`: its status, and no child.
    void Forget(int raw, int& status);

    pid_t pid_ = -1;
    int pidfd_ = -1;
};

}  // namespace kivxsession

#endif  // KIV_XSESSION_CHILDPROCESS_H
