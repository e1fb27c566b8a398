// Starts and stops a private Xvfb.
#include "xsession/XvfbServer.h"

#include "xsession/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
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
    // The server's complaints are kept in memory, for a start that fails.
    const int complaints = memfd_create("kiv-xvfb-stderr", MFD_CLOEXEC);
    if (std::getenv("KIV_XVFB_VERBOSE") != nullptr)
        options.out = options.err = "";
    else
        options.errFd = complaints;
    options.keepFd = fds[1];        // -displayfd writes the display there
    options.deathSignal = SIGTERM;  // the server must not outlive a program that crashed
    if (!server_.Start(args, options, error)) {
        close(fds[0]);
        close(fds[1]);
        if (complaints >= 0) close(complaints);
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
        error = WhyNoDisplay(xvfb, complaints);
        Stop();
    } else {
        display_ = ":" + number;
    }
    if (complaints >= 0) close(complaints);
    return display_;
}

// What a server that reported no display says of itself: its status, its
// fatal error, and a limit of this process's that it inherited.
std::string XvfbServer::WhyNoDisplay(const char* xvfb, int complaints) {
    int status = 0;
    if (!server_.Wait(2000, status)) return std::string(xvfb) + " reported no display within 60 s";
    if (status == 127)
        return std::string("cannot run ") + xvfb + " (is the xvfb package installed?)";
    std::string why = std::string(xvfb) + (status > 128 ? " ended with " : " exited with status ");
    why += status > 128 ? strsignal(status - 128) : std::to_string(status);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while (complaints >= 0 &&
           (n = pread(complaints, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    // "Fatal server error:" and the line after it, "(EE) " marks dropped.
    const std::size_t fatal = text.find("Fatal server error:");
    if (fatal != std::string::npos) {
        std::string rest = text.substr(fatal + 19);
        for (std::size_t at; (at = rest.find("(EE)")) != std::string::npos;) rest.erase(at, 4);
        const std::size_t start = rest.find_first_not_of(" \n");
        const std::size_t end = rest.find('\n', start == std::string::npos ? 0 : start);
        if (start != std::string::npos) {
            std::string line = rest.substr(start, end == std::string::npos ? end : end - start);
            line.erase(line.find_last_not_of(" \t") + 1);
            why += ": " + line;
        }
    }
    struct rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 64)
        why += " (the open-file limit, ulimit -n, is " + std::to_string(files.rlim_cur) +
               ": too low for an X server)";
    return why;
}

void XvfbServer::Stop() {
    server_.Stop();
}

}  // namespace kivxsession
