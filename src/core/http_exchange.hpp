#pragma once

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindmoor::core {

enum class HttpMethod { Get, Post, Put, Patch, Delete };

// "GET", "POST", "PUT", "PATCH" or "DELETE".
std::string_view http_method_name(HttpMethod method);

struct HttpHeader {
    std::string name{};
    std::string value{};
};

// A request prepared by its caller. Only the headers named here are sent,
// besides those the protocol itself needs (Host, Content-Length).
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url{};
    std::vector<HttpHeader> headers{};
    // Sent for every method but GET (where it must be empty).
    std::string body{};
    // Limit for the whole exchange; none uses the client's own setting.
    std::optional<std::chrono::milliseconds> timeout{};
    // A longer answer body fails the exchange; none uses the client's own cap.
    std::optional<std::size_t> max_body_bytes{};
    // False: the exchange ends once the status line and headers have arrived; the body is
    // neither awaited nor read, and the response's body stays empty.
    bool read_body = true;
};

struct HttpResponse {
    std::uint16_t status = 0;
    std::string body{};  // the body's bytes, unchanged
};

// One HTTP exchange over the network. A 4xx or 5xx answer is a response, not
// a failure; failures (connection, TLS, time-out, a request refused before
// sending) carry a technical text for the diagnostic log, never for the user.
class HttpExchange {
public:
    virtual ~HttpExchange() = default;

    virtual boost::asio::awaitable<std::expected<HttpResponse, std::string>> send(HttpRequest request) = 0;
};

// Sends a prepared request and reads the whole answer: the status and the
// body, or none when anything failed. The cause is dropped and nothing is
// logged; each caller turns "no answer" into its own message.
boost::asio::awaitable<std::optional<HttpResponse>> send_and_collect(HttpExchange& client, HttpRequest request);

}  // namespace brindmoor::core
