// The AllocColor-rewriting proxy (RewritingProxy.h).
#include "tests/support/RewritingProxy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace kivtest {

namespace {

// Relays bytes between X clients and the real server on one thread, changing only the pixel in
// AllocColor replies. Start binds a socket and launches Run, which polls a wake pipe, the listener
// and both ends of each connection. Bytes read collect in a Connection's buffers, from which
// PassUp and PassDown forward whole protocol units only. PassUp counts requests and notes which
// sequence numbers were AllocColor; PassDown uses those to recognize the replies. Stop wakes the
// thread and joins it before closing its descriptors.
constexpr std::uint8_t kAllocColor = 84;
constexpr std::uint8_t kGenericEvent = 35;

int Connect(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A stream socket may take only part of the data, so the loop advances until everything is
// written. A false result makes Run drop the connection.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// One client's connection, parsed both ways.
struct Connection {
    int client = -1, server = -1;
    std::string up, down;  // bytes read and not yet passed on
    bool upSetup = true, downSetup = true, little = true;
    // Wraps after 65535, just as the 16-bit number in replies does. The first request after the
    // setup is number 1.
    std::uint16_t sequence = 0;
    std::set<std::uint16_t> allocColors;

    std::uint32_t Card32(const std::string& s, std::size_t at) const {
        const auto* b = reinterpret_cast<const unsigned char*>(s.data() + at);
        // The bytes are read as unsigned so that values above 127 do not sign-extend, and the top
        // byte is widened before the shift because it could overflow an int. Bytes 01 02 00 00
        // give 513 in little-endian order.
        return little ? b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24
                      : static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
    }
    std::uint16_t Card16(const std::string& s, std::size_t at) const {
        const auto* b = reinterpret_cast<const unsigned char*>(s.data() + at);
        return static_cast<std::uint16_t>(little ? b[0] | b[1] << 8 : b[0] << 8 | b[1]);
    }
    void Put32(std::string& s, std::size_t at, std::uint32_t v) const {
        for (int i = 0; i < 4; ++i)
            s[at + static_cast<std::size_t>(i)] =
                static_cast<char>(little ? v >> (8 * i) : v >> (8 * (3 - i)));
    }

    // The length of the next whole request from the client, or 0.
    std::size_t NextUp() {
        if (upSetup) {
            if (up.size() < 12) return 0;
            // The first setup byte fixes the byte order for the whole connection, in both
            // directions, so it must be read before any Card16 or Card32 call.
            little = up[0] == 'l';
            const std::size_t name = Card16(up, 6), data = Card16(up, 8);
            // Both authorization strings are padded to four bytes: a name of 18 and data of 16
            // give 12 + 20 + 16 = 48.
            const std::size_t size = 12 + (name + 3) / 4 * 4 + (data + 3) / 4 * 4;
            return up.size() >= size ? size : 0;
        }
        if (up.size() < 4) return 0;
        // Requests state their length in four-byte units, header included, so a stated length of 4
        // means 16 bytes.
        std::size_t size = std::size_t{Card16(up, 2)} * 4;
        if (size == 0) {  // BIG-REQUESTS: the length follows
            if (up.size() < 8) return 0;
            size = std::size_t{Card32(up, 4)} * 4;
        }
        return size >= 4 && up.size() >= size ? size : 0;
    }

    // The length of the next whole unit from the server, or 0.
    std::size_t NextDown() const {
        if (downSetup) {
            if (down.size() < 8) return 0;
            const std::size_t size = 8 + std::size_t{Card16(down, 6)} * 4;
            return down.size() >= size ? size : 0;
        }
        if (down.size() < 32) return 0;
        // The top bit only marks events sent by another client through SendEvent, so it is masked
        // off.
        const std::uint8_t type = static_cast<std::uint8_t>(down[0]) & 0x7F;
        std::size_t size = 32;
        // Errors and ordinary events are exactly 32 bytes. Only replies and generic events can be
        // longer, with the excess given in four-byte units.
        if (type == 1 || type == kGenericEvent) size += std::size_t{Card32(down, 4)} * 4;
        return down.size() >= size ? size : 0;
    }

    bool PassUp() {
        for (std::size_t size; (size = NextUp()) != 0;) {
            if (upSetup) {
                upSetup = false;
            } else {
                // The setup message has no sequence number, so counting starts with the request
                // after it. Missing one request would shift every later match.
                ++sequence;
                if (static_cast<std::uint8_t>(up[0]) == kAllocColor) allocColors.insert(sequence);
            }
            if (!WriteAll(server, up.data(), size)) return false;
            up.erase(0, size);
        }
        return true;
    }

    bool PassDown(const RewritingProxy::Rewrite& rewrite) {
        for (std::size_t size; (size = NextDown()) != 0;) {
            if (downSetup) {
                downSetup = false;
            } else if ((down[0] & 0x7F) == 1 || down[0] == 0) {
                // Events also carry the number of the last request processed, so only replies and
                // errors are looked up; an event would otherwise use up the entry before its reply
                // came.
                const std::uint16_t seq = Card16(down, 2);
                const auto asked = allocColors.find(seq);
                if (asked != allocColors.end()) {
                    // Bytes 16 to 19 of the reply hold the pixel. An error has none, but its
                    // number is still removed below, or it could match an unrelated request after
                    // the counter wraps.
                    if (down[0] == 1) Put32(down, 16, rewrite(Card32(down, 16)));
                    allocColors.erase(asked);
                }
            }
            if (!WriteAll(client, down.data(), size)) return false;
            down.erase(0, size);
        }
        return true;
    }
};

// End of stream returns false like a real read error; an interrupted read returns true, and the
// next poll tries again.
bool ReadInto(int fd, std::string& into) {
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
    return n > 0 || (n < 0 && errno == EINTR);
}

}  // namespace

std::string RewritingProxy::Start(const std::string& server, Rewrite rewrite, std::string& error) {
    rewrite_ = std::move(rewrite);
    // Turns a display name into its socket path: ":5" becomes /tmp/.X11-unix/X5.
    serverPath_ = "/tmp/.X11-unix/X" + server.substr(1);
    for (int number = 200; number < 300 && listen_ < 0; ++number) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        if (access(path.c_str(), F_OK) == 0) continue;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd, 8) == 0) {
            listen_ = fd;
            listenPath_ = path;
            break;
        }
        if (fd >= 0) close(fd);
    }
    if (listen_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) {
        error = "no display number to listen as";
        return "";
    }
    // Started last, because Run reads the members set above without a lock.
    thread_ = std::thread([this] { Run(); });
    return ":" + listenPath_.substr(std::strlen("/tmp/.X11-unix/X"));
}

void RewritingProxy::Stop() {
    // The thread is not joinable if it never started or was already stopped, so the destructor can
    // call this after an explicit Stop.
    if (!thread_.joinable()) return;
    if (write(wake_[1], "x", 1) != 1) {
    }
    // The thread still polls these descriptors, so they may be closed only after it has ended.
    thread_.join();
    close(listen_);
    close(wake_[0]);
    close(wake_[1]);
    unlink(listenPath_.c_str());
    listen_ = -1;
}

void RewritingProxy::Run() {
    std::vector<std::unique_ptr<Connection>> connections;
    for (;;) {
        // The order fixes the indexes used below: the client of connection i is at 2 + 2i and its
        // server at 3 + 2i.
        std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
        for (const auto& c : connections) {
            fds.push_back({c->client, POLLIN, 0});
            fds.push_back({c->server, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        if (fds[0].revents != 0) break;
        if (fds[1].revents & POLLIN) {
            const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            const int upstream = client >= 0 ? Connect(serverPath_) : -1;
            if (upstream >= 0) {
                auto c = std::make_unique<Connection>();
                c->client = client;
                c->server = upstream;
                connections.push_back(std::move(c));
            } else if (client >= 0) {
                close(client);
            }
            continue;  // the descriptor list changed
        }
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = *connections[i];
            bool alive = true;
            // Any event counts, not just POLLIN, so a hang-up leads to a read that reports the end
            // of the stream.
            if (fds[2 + 2 * i].revents) alive = ReadInto(c.client, c.up) && c.PassUp();
            if (alive && fds[3 + 2 * i].revents)
                alive = ReadInto(c.server, c.down) && c.PassDown(rewrite_);
            if (!alive) {
                close(c.client);
                close(c.server);
                // Only marked here; erasing inside this loop would shift later connections away
                // from their entries in fds.
                c.client = c.server = -1;
            }
        }
        // Goes backward so that an erase does not move connections still to be checked.
        for (std::size_t i = connections.size(); i-- > 0;)
            if (connections[i]->client < 0)
                connections.erase(connections.begin() + static_cast<long>(i));
    }
    for (const auto& c : connections) {
        close(c->client);
        close(c->server);
    }
}

}  // namespace kivtest
