#pragma once

// The assistant's HTTP port on the program's HTTPS client: one 30-second limit for the
// whole exchange; the client checks every header before anything is sent and adds none
// of its own.

#include <chrono>
#include <memory>

#include "core/http_exchange.hpp"
#include "mellix/port.hpp"
#include "runtime/runtime.hpp"

namespace brindmoor::adapters {

class MellixHttp final : public mellix::HttpPort {
  public:
    static constexpr std::chrono::milliseconds kExchangeLimit{30'000};

    explicit MellixHttp(std::shared_ptr<core::HttpExchange> client, std::chrono::milliseconds limit = kExchangeLimit)
        : client_(std::move(client)), limit_(limit) {}

    boost::asio::awaitable<std::expected<mellix::HttpResponse, mellix::HttpTransportError>> send(
        mellix::HttpRequest request) override;

  private:
    std::shared_ptr<core::HttpExchange> client_;
    std::chrono::milliseconds limit_;
};

// The port on a new HTTPS client of its own, which `runtime` closes when it shuts down.
std::shared_ptr<MellixHttp> new_mellix_http_client(runtime::Runtime& runtime);

}  // namespace brindmoor::adapters
