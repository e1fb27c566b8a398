// Waits that follow the X server and the programs under test, not the
// clock: the test's connection (structure, property and damage events on
// the windows it has looked at), writes into the scratch directory and the
// demo's exit wake the wait, and the condition is checked again. One
// generous bound turns a hang into a failure that says what never came.
#ifndef KIV_TESTS_SERVERWAIT_H
#define KIV_TESTS_SERVERWAIT_H

// gtest before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/types.h>

#include <X11/Xlib.h>

namespace kivtest {

class ServerWait {
  public:
    static constexpr int kBoundSeconds = 60;

    ServerWait() = default;
    ~ServerWait();
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;

    // Follows the root of `dpy` (its children's comings and goings, its
    // properties and every drawing on the screen) and the files in `dir`.
    bool Watch(Display* dpy, const std::string& dir, std::string& error);
    // Wakes when the process ends, too.
    void WatchProcess(pid_t pid);
    // Wakes when `w` is mapped, moved, reparented or given a property.
    void Follow(Window w);

    // Succeeds once `done` holds; fails after kBoundSeconds with "no `what`".
    testing::AssertionResult For(const std::string& what, const std::function<bool()>& done);

  private:
    void Drain();

    Display* dpy_ = nullptr;
    int inotify_ = -1;
    int process_ = -1;  // pidfd
    int damageEventBase_ = -1;
    unsigned long damage_ = 0;
};

}  // namespace kivtest

#endif  // KIV_TESTS_SERVERWAIT_H
