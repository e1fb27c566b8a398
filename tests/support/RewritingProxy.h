// An X server that answers AllocColor otherwise: a proxy in front of a real
// server that passes every byte either way and rewrites the pixel of each
// AllocColor reply through a function of the test's. It follows the
// protocol as far as that needs: the connection setup both ways, the
// requests (BIG-REQUESTS lengths too) and their sequence numbers, and the
// replies, errors and events coming back. It runs on a thread of its own;
// clients connect to its display name.
#ifndef KIV_TESTS_REWRITINGPROXY_H
#define KIV_TESTS_REWRITINGPROXY_H

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace kivtest {

class RewritingProxy {
  public:
    using Rewrite = std::function<std::uint32_t(std::uint32_t pixel)>;

    RewritingProxy() = default;
    ~RewritingProxy() { Stop(); }
    RewritingProxy(const RewritingProxy&) = delete;
    RewritingProxy& operator=(const RewritingProxy&) = delete;

    // Listens as a free display in front of `server` (":N"); its name, or
    // "" with `error`. `rewrite` is applied to every AllocColor reply.
    std::string Start(const std::string& server, Rewrite rewrite, std::string& error);
    void Stop();

  private:
    void Run();

    Rewrite rewrite_;
    std::string serverPath_, listenPath_;
    int listen_ = -1, wake_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace kivtest

#endif  // KIV_TESTS_REWRITINGPROXY_H
