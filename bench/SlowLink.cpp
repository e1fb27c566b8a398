// A delaying proxy between X clients and a local X server, for measuring
// what round trips cost on a slow link (scripts/slow-link.sh). It listens
// as display :LISTEN and passes every byte either way to display :SERVER
// DELAY_MS after it came, keeping the order in both directions. Clients
// may come one after another or several at once: each gets its own
// connection to the server, and a client that ends closes only its own.
// One thread, one poll loop: nothing is ever handed on early or out of
// order.
// usage: slow_link_proxy SERVER LISTEN DELAY_MS   (e.g. 91 92 25: 50 ms round trips)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

double NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string SocketPath(const std::string& display) {
    return "/tmp/.X11-unix/X" + display;
}

int Connect(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One direction of one connection: what came from `from`, each chunk due
// at `delay` after it came, written to `to` in order.
struct Direction {
    int from = -1, to = -1;
    struct Chunk {
        double due;
        std::string bytes;
    };
    std::deque<Chunk> queue;
    bool ended = false;     // `from` is at its end
    bool shutDown = false;  // and everything before it was passed on
    bool blocked = false;   // `to` took part of a chunk: wait until it can take more
};

struct Connection {
    Direction up, down;  // client to server, server to client
    bool Done() const { return up.shutDown && down.shutDown; }
};

void ReadInto(Direction& d, double delay) {
    char buffer[65536];
    const ssize_t n = read(d.from, buffer, sizeof buffer);
    if (n > 0) {
        d.queue.push_back({NowMs() + delay, std::string(buffer, static_cast<std::size_t>(n))});
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        d.ended = true;
    }
}

// Writes what is due; false when the other side has gone.
bool WriteDue(Direction& d) {
    const double now = NowMs();
    while (!d.queue.empty() && d.queue.front().due <= now) {
        std::string& bytes = d.queue.front().bytes;
        const ssize_t n = write(d.to, bytes.data(), bytes.size());
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) bytes.erase(0, static_cast<std::size_t>(n));
        d.blocked = !bytes.empty();
        if (d.blocked) return true;  // the socket is full: when it drains
        d.queue.pop_front();
    }
    if (d.ended && d.queue.empty() && !d.shutDown) {
        shutdown(d.to, SHUT_WR);
        d.shutDown = true;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: slow_link_proxy SERVER LISTEN DELAY_MS\n");
        return 2;
    }
    const std::string server = SocketPath(argv[1]), listenPath = SocketPath(argv[2]);
    const double delay = std::atof(argv[3]);
    signal(SIGPIPE, SIG_IGN);
    unlink(listenPath.c_str());
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", listenPath.c_str());
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0) {
        std::perror("slow_link_proxy: listen");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::vector<std::unique_ptr<Connection>> connections;
    for (;;) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        std::vector<Direction*> readers;
        double nextDue = -1;
        for (auto& c : connections) {
            for (Direction* d : {&c->up, &c->down}) {
                if (!d->ended) {
                    fds.push_back({d->from, POLLIN, 0});
                    readers.push_back(d);
                }
                if (d->blocked) {
                    fds.push_back({d->to, POLLOUT, 0});
                    readers.push_back(nullptr);
                } else if (!d->queue.empty() && (nextDue < 0 || d->queue.front().due < nextDue)) {
                    nextDue = d->queue.front().due;
                }
            }
        }
        int timeout = -1;
        if (nextDue >= 0) {
            const double wait = nextDue - NowMs();
            timeout = wait > 0 ? static_cast<int>(wait) + 1 : 0;
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return 1;
        if (fds[0].revents & POLLIN) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            const int upstream = client >= 0 ? Connect(server) : -1;
            if (upstream >= 0) {
                fcntl(upstream, F_SETFL, O_NONBLOCK);
                auto c = std::make_unique<Connection>();
                c->up.from = c->down.to = client;
                c->up.to = c->down.from = upstream;
                connections.push_back(std::move(c));
            } else if (client >= 0) {
                close(client);
            }
        }
        for (std::size_t i = 1; i < fds.size(); ++i)
            if (readers[i - 1] != nullptr && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                ReadInto(*readers[i - 1], delay);
        for (auto it = connections.begin(); it != connections.end();) {
            Connection& c = **it;
            const bool alive = WriteDue(c.up) && WriteDue(c.down);
            if (!alive || c.Done()) {
                close(c.up.from);
                close(c.up.to);
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }
}
