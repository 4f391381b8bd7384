#pragma once

// The small HTTP/1.1 server that serves the embedded front end to the window's
// web view, on the loopback addresses only, from a thread of its own.

#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <thread>

#include "adapters/web_server/asset_resolver.hpp"

namespace brindmoor::adapters {

class FrontEndServer {
  public:
    // Binds 127.0.0.1 and ::1 on the port (0 picks a free one, used by tests)
    // before it returns, so a port held by another program is known before the
    // window loads anything; then serves until destroyed. The error names the
    // address and the system's reason.
    static std::expected<std::unique_ptr<FrontEndServer>, std::string> start(
        std::shared_ptr<const AssetResolver> resolver, std::uint16_t port);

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
