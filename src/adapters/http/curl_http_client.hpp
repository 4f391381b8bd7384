#pragma once

#include "core/http_exchange.hpp"

#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <chrono>
#include <optional>

namespace brindmoor::adapters {

struct HttpClientSettings {
    // Limit for a whole exchange when the request sets none; none: no limit.
    std::optional<std::chrono::milliseconds> timeout{};
};

// The HTTPS client: libcurl with OpenSSL, TLS 1.2 or newer with certificate and
// host-name checks always on, redirects answered as they are (never followed),
// only http and https URLs, and no headers besides those a request names and
// those the protocol needs (Host, Content-Length). Header names and values are
// checked before anything is sent.
//
// Transfers run on the client's own worker threads; the awaiting task resumes
// on its own executor. Destroying the client abandons running transfers and
// waits for its threads, so it must outlive every send it started.
class CurlHttpClient final : public core::HttpExchange {
public:
    explicit CurlHttpClient(HttpClientSettings settings = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    boost::asio::awaitable<std::expected<core::HttpResponse, std::string>> send(core::HttpRequest request) override;

private:
    HttpClientSettings settings_;
    std::atomic<bool> abandon_{false};
    boost::asio::thread_pool workers_;
};

}  // namespace brindmoor::adapters
