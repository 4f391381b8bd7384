#pragma once

// Internal to the HTTP client: one exchange as libcurl runs it.

#include "core/http_exchange.hpp"

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace brindmoor::adapters::detail {

using HttpOutcome = std::expected<core::HttpResponse, std::string>;

// libcurl's process-wide set-up, done once before the first handle is made.
void initialise_curl();

struct TransferLimits {
    std::optional<std::chrono::milliseconds> timeout;  // the whole exchange; none: no limit
    std::size_t max_body_bytes = 0;
};

// The easy handle of one request together with everything it points to: the request's
// body, its header lines and the answer as it arrives. It stays at one address, since
// libcurl holds pointers into it, and it is used by one thread at a time.
class Transfer {
public:
    // The request made ready for libcurl, or why it cannot be sent (nothing is sent then).
    static std::expected<std::unique_ptr<Transfer>, std::string> prepare(core::HttpRequest request,
                                                                        TransferLimits limits);

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* handle() const { return easy_.get(); }

    // What the exchange gave once libcurl ended it with `result`; takes the collected body.
    HttpOutcome outcome(CURLcode result);

private:
    Transfer(core::HttpRequest request, TransferLimits limits);
    bool add_header_lines();
    void configure();
    std::string cap_text() const;

    static std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t watch_head(char* data, std::size_t size, std::size_t count, void* self);

    core::HttpRequest request_;
    TransferLimits limits_;
    core::HttpResponse response_;
    bool over_cap_ = false;   // the body passed max_body_bytes
    bool head_done_ = false;  // the final status line and headers have arrived
    char error_detail_[CURL_ERROR_SIZE] = {};
    // Declared last: the handle goes first, while what it points to is still there.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_lines_{nullptr, curl_slist_free_all};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_{nullptr, curl_easy_cleanup};
};

}  // namespace brindmoor::adapters::detail
