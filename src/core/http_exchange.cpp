/*
 * Maps request methods to their wire names and reduces an exchange to its response or nothing. The
 * client is held by reference across the suspension, so it must outlive the awaited call.
 */
#include "core/http_exchange.hpp"

#include <utility>

namespace brindmoor::core {

std::string_view http_method_name(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Put: return "PUT";
        case HttpMethod::Patch: return "PATCH";
        case HttpMethod::Delete: return "DELETE";
    }
    // Reached only by a value outside the enumerators.
    return "GET";
}

boost::asio::awaitable<std::optional<HttpResponse>> send_and_collect(HttpExchange& client, HttpRequest request) {
    auto answer = co_await client.send(std::move(request));
    if (!answer) {
        co_return std::nullopt;
    }
    co_return std::move(*answer);
}

}  // namespace brindmoor::core
