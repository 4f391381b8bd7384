#pragma once

// The small HTTP/1.1 server that serves the embedded front end to the window's
// web view, on the loopback addresses only, from a thread of its own.

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adapters/web_server/asset_resolver.hpp"

namespace brindmoor::adapters {

struct FrontEndServerSettings {
    // Host header values answered besides the loopback names with the server's port
    // (the front end's development server in debug builds).
    std::vector<std::string> extra_hosts;
    // Open connections at most; the page needs a handful. Beyond it the connection that
    // has waited longest for a request is closed to make room.
    std::size_t max_connections = 16;
    // How long a client may take to send a request, or to take its answer.
    std::chrono::steady_clock::duration idle_timeout = std::chrono::seconds(30);
    // Failed accepts are logged at most once per interval, with their count.
    std::chrono::steady_clock::duration accept_failure_log_interval = std::chrono::seconds(60);
};

// Why the server could not listen.
struct ListenFailure {
    bool port_taken = false;  // something else listens on the port
    std::string detail;       // the address and the system's reason
};

class FrontEndServer {
  public:
    // Binds 127.0.0.1 and ::1 on the port (0 picks a free one, used by tests)
    // before it returns, so a port held by another program is known before the
    // window loads anything; then serves until destroyed, which frees the port
    // before it returns.
    static std::expected<std::unique_ptr<FrontEndServer>, ListenFailure> start(
        std::shared_ptr<const AssetResolver> resolver, std::uint16_t port,
        FrontEndServerSettings settings = {});

    ~FrontEndServer();
    FrontEndServer(const FrontEndServer&) = delete;
    FrontEndServer& operator=(const FrontEndServer&) = delete;

    std::uint16_t port() const { return port_; }

  private:
    FrontEndServer() = default;

    boost::asio::io_context io_{1};
    std::uint16_t port_ = 0;
    std::jthread thread_;
};

}  // namespace brindmoor::adapters
