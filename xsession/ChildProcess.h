// Ending a child process for certain: SIGTERM, a bounded wait for it to go,
// then SIGKILL. Used for the private X servers and the window managers the
// tests start, so that nothing outlives the program that started it.
#ifndef KIV_XSESSION_CHILDPROCESS_H
#define KIV_XSESSION_CHILDPROCESS_H

#include <sys/types.h>

namespace kivxsession {

// How long a child has after SIGTERM before it is killed.
constexpr int kStopGraceMs = 10000;

// Stops and reaps `pid` (nothing when it is not positive) and sets it to
// -1. True when the child went on SIGTERM, false when it had to be killed.
bool StopChild(pid_t& pid, int graceMs = kStopGraceMs);

}  // namespace kivxsession

#endif  // KIV_XSESSION_CHILDPROCESS_H
