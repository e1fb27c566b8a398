// Any X server run as a child on a free display, as Xvfb is by XvfbServer:
// Xvnc, Xephyr (nested in a display of its own), with the arguments given.
#ifndef KIV_XSESSION_DISPLAYSERVER_H
#define KIV_XSESSION_DISPLAYSERVER_H

#include <string>
#include <utility>
#include <vector>

#include "xsession/ChildProcess.h"

namespace kivxsession {

// Starts `argv` (the server first) with -displayfd and returns the display
// it reports (":N"), or "" where it cannot be run here or reports none
// within a bound. `server` owns the process.
std::string StartDisplayServer(ChildProcess& server, std::vector<std::string> argv,
                               const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace kivxsession

#endif  // KIV_XSESSION_DISPLAYSERVER_H
