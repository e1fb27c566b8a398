// Starting an X server on a free display (DisplayServer.h).
#include "xsession/DisplayServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <utility>

namespace kivxsession {

namespace {
// Lets the server choose its display and learns the number through a pipe whose write end the
// child inherits. NestedServer does this on top of a host Xvfb, which must be up first because its
// display goes into the nested server's environment.
constexpr int kReportBoundMs = 30000;  // a guard against hanging only
}

std::string StartDisplayServer(ChildProcess& server, std::vector<std::string> argv,
                               const std::vector<std::pair<std::string, std::string>>& env) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "";
    // Goes right after the program name, so `argv` must not be empty.
    argv.insert(argv.begin() + 1, {"-displayfd", std::to_string(fds[1])});
    ChildOptions options;
    options.keepFd = fds[1];
    options.env = env;
    std::string error, number;
    const bool started = server.Start(argv, options, error);
    // With the parent's write end closed, a server that dies gives end of file instead of a wait
    // for the bound.
    close(fds[1]);
    while (started) {
        pollfd p{fds[0], POLLIN, 0};
        char c;
        // The bound applies to each byte; "12" and a newline give ":12".
        if (poll(&p, 1, kReportBoundMs) <= 0 || read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

std::string NestedServer::Start(const char* hostScreen, std::vector<std::string> argv,
                                std::string& error) {
    const std::string host = host_.Start(error, hostScreen);
    if (host.empty()) return "";
    error.clear();
    return StartDisplayServer(nested_, std::move(argv), {{"DISPLAY", host}});
}

}  // namespace kivxsession
