// Waits that follow the X server and the programs under test (ServerWait.h).
#include "tests/host/ServerWait.h"

#include <chrono>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <X11/extensions/Xdamage.h>

namespace kivtest {

namespace {

// Conditions nothing announces (a window manager taking the root's
// redirection, a key grab) are looked at again this often.
constexpr int kRecheckMs = 100;

// XSelectInput replaces this client's earlier mask for a window, so root and followed windows
// share one mask and following a window twice loses nothing.
constexpr long kFollowMask = StructureNotifyMask | SubstructureNotifyMask | PropertyChangeMask;

}  // namespace

// The display is borrowed and never closed here, but it must still be open now if a damage object
// was created.
ServerWait::~ServerWait() {
    if (dpy_ != nullptr && damage_ != 0) XDamageDestroy(dpy_, damage_);
    if (inotify_ >= 0) close(inotify_);
    if (process_ >= 0) close(process_);
}

bool ServerWait::Watch(Display* dpy, const std::string& dir, std::string& error) {
    dpy_ = dpy;
    Follow(DefaultRootWindow(dpy));
    int errorBase = 0;
    // Without the extension damage_ stays 0, and drawing is noticed only by the periodic recheck.
    if (XDamageQueryExtension(dpy, &damageEventBase_, &errorBase))
        damage_ = XDamageCreate(dpy, DefaultRootWindow(dpy), XDamageReportNonEmpty);
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0 ||
        inotify_add_watch(inotify_, dir.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        error = std::string("cannot watch ") + dir + ": " + std::strerror(errno);
        return false;
    }
    // The server has handled the selections once this returns, so later changes by other clients
    // are reported.
    XSync(dpy, False);
    return true;
}

void ServerWait::WatchProcess(pid_t pid) {
    if (process_ >= 0) close(process_);
    // If the call fails this is -1, which poll ignores; the exit is then found by rechecking.
    process_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

void ServerWait::Follow(Window w) {
    if (dpy_ != nullptr) XSelectInput(dpy_, w, kFollowMask);
}

testing::AssertionResult ServerWait::For(const std::string& what,
                                         const std::function<bool()>& done) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kBoundSeconds);
    for (;;) {
        // Tested before the deadline, so a condition met during the last sleep still succeeds.
        if (done()) return testing::AssertionSuccess();
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        // Requests made by the condition may have read events into Xlib's queue already; the
        // socket would not show those, and poll would sleep past them.
        if (XPending(dpy_) == 0) {
            pollfd fds[] = {
                {ConnectionNumber(dpy_), POLLIN, 0}, {inotify_, POLLIN, 0}, {process_, POLLIN, 0}};
            // With 5000 ms left this sleeps at most 100, with 60 left at most 60.
            const int ready = poll(fds, 3, static_cast<int>(left < kRecheckMs ? left : kRecheckMs));
            // An ended process stays readable: it has woken us once.
            if (ready > 0 && (fds[2].revents & POLLIN)) {
                close(process_);
                process_ = -1;
            }
        }
        Drain();
    }
    return testing::AssertionFailure() << "no " << what << " within " << kBoundSeconds << " s";
}

// Events serve only to wake the wait, so their contents are dropped and the condition looks at the
// state itself.
void ServerWait::Drain() {
    while (XPending(dpy_) > 0) {
        XEvent event;
        XNextEvent(dpy_, &event);
        // Report-non-empty damage says nothing more until it is emptied.
        if (damage_ != 0 && event.type == damageEventBase_ + XDamageNotify)
            XDamageSubtract(dpy_, damage_, None, None);
    }
    char buffer[4096];
    // The descriptor is non-blocking, so read fails once it is empty. Unread records would make
    // every later poll return at once.
    while (inotify_ >= 0 && read(inotify_, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace kivtest
