// A private Xvfb server for a headless session or a test program: started
// on a free display (the server reports the display it took through
// -displayfd once it accepts connections) and stopped by its own pid:
// SIGTERM, then SIGKILL if it has not gone after a bounded wait.
#ifndef KIV_XSESSION_XVFBSERVER_H
#define KIV_XSESSION_XVFBSERVER_H

#include <string>
#include <vector>

#include "xsession/ChildProcess.h"

namespace kivxsession {

class XvfbServer {
  public:
    XvfbServer() = default;
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server with one screen of `screen` (WxHxDEPTH) and returns
    // its display name (":N"), or "" with `error` set.
    std::string Start(std::string& error, const char* screen = "1280x1024x24");
    // The same with one screen for each entry, numbered in order.
    std::string Start(std::string& error, const std::vector<std::string>& screens);
    void Stop();

    const std::string& DisplayName() const { return display_; }
    // The server's process, e.g. to limit its memory.
    pid_t Pid() const { return server_.Pid(); }

  private:
    std::string WhyNoDisplay(const char* xvfb, int complaints);

    ChildProcess server_;
    std::string display_;
};

}  // namespace kivxsession

#endif  // KIV_XSESSION_XVFBSERVER_H
