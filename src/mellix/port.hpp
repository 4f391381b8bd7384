#pragma once

// What the assistant needs of the outside world: one HTTP exchange, the Parrow Gate
// credentials for agent requests, and a clock for the polling. Implementations are
// given at start-up, so the assistant's logic runs against fakes and virtual time.

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brindmoor::mellix {

enum class HttpMethod : std::uint8_t { Get = 0, Post = 1, Put = 2, Patch = 3, Delete = 4 };

struct HttpRequest {
    std::string url;  // absolute, query already encoded
    std::vector<std::pair<std::string, std::string>> headers;  // sent in this order, names may repeat
    std::optional<std::string> body;  // none: no body at all; present and empty: an empty body
    HttpMethod method = HttpMethod::Get;
};

struct HttpResponse {
    std::uint16_t status = 0;
    std::string body;
};

// Why no complete response was obtained.
struct HttpTransportError {
    std::string message;
};

// One request and its whole answer. Every status is an answer; only a missing or broken
// answer is an error. Never retries. Safe to call from several tasks at once.
class HttpPort {
  public:
    virtual ~HttpPort() = default;
    virtual boost::asio::awaitable<std::expected<HttpResponse, HttpTransportError>> send(HttpRequest request) = 0;
};

// The Parrow Gate credentials every agent request carries.
class AgentAuth {
  public:
    virtual ~AgentAuth() = default;
    // The current token, renewed first when about to expire; none when signed out.
    virtual boost::asio::awaitable<std::optional<std::string>> current_token() = 0;
    // The signed-in user's id; answers at once.
    virtual std::optional<std::string> current_user_id() = 0;
    // A forced renewal after the service refused the token; true when a new token is stored.
    virtual boost::asio::awaitable<bool> refresh_after_unauthorized() = 0;
};

// Sleeping and elapsed time for the polling of a pending answer.
class AssistantClock {
  public:
    using Duration = std::chrono::steady_clock::duration;
    virtual ~AssistantClock() = default;
    virtual boost::asio::awaitable<void> sleep(Duration duration) = 0;
    // Time since the clock was made; never negative.
    virtual Duration now() const = 0;
};

}  // namespace brindmoor::mellix
