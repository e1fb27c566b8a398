// Starts and stops a private Xvfb.
#include "xsession/XvfbServer.h"

#include "xsession/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kivxsession {

std::string XvfbServer::Start(std::string& error, const char* screen) {
    return Start(error, std::vector<std::string>{screen});
}

std::string XvfbServer::Start(std::string& error, const std::vector<std::string>& screens) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return "";
    }
    const char* xvfb = std::getenv("KIV_XVFB");
    if (xvfb == nullptr) xvfb = "Xvfb";
    // Access control stays on: only local clients (the host list the
    // server starts with) reach it, and no TCP port is opened.
    std::vector<std::string> args{xvfb, "-displayfd", std::to_string(fds[1])};
    for (std::size_t i = 0; i < screens.size(); ++i)
        args.insert(args.end(), {"-screen", std::to_string(i), screens[i]});
    args.insert(args.end(), {"-nolisten", "tcp", "-noreset"});
    ChildOptions options;
    if (std::getenv("KIV_XVFB_VERBOSE") != nullptr) options.out = options.err = "";
    options.keepFd = fds[1];        // -displayfd writes the display there
    options.deathSignal = SIGTERM;  // the server must not outlive a program that crashed
    if (!server_.Start(args, options, error)) {
        close(fds[0]);
        close(fds[1]);
        return "";
    }
    close(fds[1]);

    std::string number;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // A generous bound for slow machines (valgrind, sanitizers).
        if (poll(&p, 1, 60000) <= 0) break;
        char c;
        ssize_t got = read(fds[0], &c, 1);
        if (got <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not report a display (is the xvfb package installed?)";
        Stop();
        return "";
    }
    display_ = ":" + number;
    return display_;
}

void XvfbServer::Stop() {
    server_.Stop();
}

}  // namespace kivxsession
