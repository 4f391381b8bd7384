#pragma once

#include "core/http_exchange.hpp"
#include "runtime/closable.hpp"
#include "runtime/runtime.hpp"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

namespace brindmoor::adapters {

namespace detail {
class TransferLoop;
}

// The cap on an answer body when the request names none: 8 MiB, far above any answer of
// the services (a page of tones, a bank's presets or a conversation stays well under
// 1 MiB), so it only stops a broken or hostile service from filling the memory.
inline constexpr std::size_t kAnswerBodyCap = 8 * 1024 * 1024;

struct HttpClientSettings {
    // Limit for a whole exchange when the request sets none; none: no limit.
    std::optional<std::chrono::milliseconds> timeout{};
    // Cap on an answer body when the request sets none.
    std::size_t max_body_bytes = kAnswerBodyCap;
};

// The HTTPS client: libcurl with OpenSSL, TLS 1.2 or newer with certificate and
// host-name checks always on, redirects answered as they are (never followed),
// only http and https URLs, and no headers besides those a request names and
// those the protocol needs (Host, Content-Length). Header names and values are
// checked before anything is sent. A body past its cap fails the exchange as soon as
// the cap is passed, with a line in the diagnostic log.
//
// All exchanges run at the same time on one thread of the client's own, and each
// time-out counts from its send. The awaiting task resumes on its own executor.
// Cancelling a send (its cancellation slot) ends the transfer and closes its
// connection. Closing or destroying the client fails the exchanges still running and
// waits for its thread, so it must outlive every send it started; a client whose
// tasks run on a runtime is closed by that runtime (open_http_client). Neither waits
// for a host-name lookup under way.
class CurlHttpClient final : public core::HttpExchange, public runtime::Closable {
public:
    explicit CurlHttpClient(HttpClientSettings settings = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    boost::asio::awaitable<std::expected<core::HttpResponse, std::string>> send(core::HttpRequest request) override;

    // Later sends fail with "the HTTPS client was closed".
    void close() override;

private:
    struct StartTransfer;

    HttpClientSettings settings_;
    std::unique_ptr<detail::TransferLoop> loop_;
};

// A client that `runtime` closes when it shuts down, before its tasks' executor ends.
std::shared_ptr<CurlHttpClient> open_http_client(runtime::Runtime& runtime, HttpClientSettings settings = {});

}  // namespace brindmoor::adapters
