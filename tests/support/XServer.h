// A private Xvfb server for one test program: started on a free display
// (the server reports the display it took through -displayfd once it
// accepts connections) and stopped by its own pid.
#ifndef KIV_TESTS_XSERVER_H
#define KIV_TESTS_XSERVER_H

#include <string>

#include <sys/types.h>

namespace kivtest {

class XServer {
  public:
    XServer() = default;
    ~XServer() { Stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts the server and returns its display name (":N"), or "" with
    // `error` set.
    std::string Start(std::string& error);
    void Stop();

    const std::string& DisplayName() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace kivtest

#endif  // KIV_TESTS_XSERVER_H
