// Any X server run as a child on a free display, as Xvfb is by XvfbServer:
// Xvnc, Xephyr (nested in a display of its own), with the arguments given.
#ifndef KIV_XSESSION_DISPLAYSERVER_H
#define KIV_XSESSION_DISPLAYSERVER_H

#include <string>
#include <utility>
#include <vector>

#include "xsession/ChildProcess.h"
#include "xsession/XvfbServer.h"

namespace kivxsession {

// Starts `argv` (the server first) with -displayfd and returns the display
// it reports (":N"), or "" where it cannot be run here or reports none
// within a bound. `server` owns the process.
std::string StartDisplayServer(ChildProcess& server, std::vector<std::string> argv,
                               const std::vector<std::pair<std::string, std::string>>& env = {});

// A nested server (Xephyr) in a private Xvfb of its own; both stop with it,
// the nested one first.
class NestedServer {
  public:
    // Starts the Xvfb with one screen of `hostScreen` (WxHxDEPTH), then
    // `argv` on it, and returns the nested server's display. "" with
    // `error` set where the Xvfb failed, or with `error` empty where the
    // nested server cannot be run here.
    std::string Start(const char* hostScreen, std::vector<std::string> argv, std::string& error);

  private:
    XvfbServer host_;
    ChildProcess nested_;
};

}  // namespace kivxsession

#endif  // KIV_XSESSION_DISPLAYSERVER_H
