/*
 * Lets Mellix code send requests through the program's own HTTP client, by translating the request
 * on the way out and the response or error on the way back.
 */
#include "adapters/mellix_http/mellix_http.hpp"

#include "adapters/http/curl_http_client.hpp"

namespace brindmoor::adapters {
namespace {

core::HttpMethod method_of(mellix::HttpMethod method) {
    switch (method) {
        case mellix::HttpMethod::Get: return core::HttpMethod::Get;
        case mellix::HttpMethod::Post: return core::HttpMethod::Post;
        case mellix::HttpMethod::Put: return core::HttpMethod::Put;
        case mellix::HttpMethod::Patch: return core::HttpMethod::Patch;
        // Delete leaves the switch and shares the final return, which also catches values without
        // a case; a new method needs its own case, or it would go out as DELETE.
        case mellix::HttpMethod::Delete: break;
    }
    return core::HttpMethod::Delete;
}

}  // namespace

// The request is taken by value, so the coroutine owns it for as long as it runs.
boost::asio::awaitable<std::expected<mellix::HttpResponse, mellix::HttpTransportError>> MellixHttp::send(
    mellix::HttpRequest request) {
    // An absent body becomes an empty string, so the client cannot tell the two apart.
    core::HttpRequest prepared{.method = method_of(request.method),
                               .url = std::move(request.url),
                               .headers = {},
                               .body = std::move(request.body).value_or(std::string()),
                               .timeout = limit_};
    for (auto& [name, value] : request.headers) prepared.headers.push_back({std::move(name), std::move(value)});
    auto response = co_await client_->send(std::move(prepared));
    // Only a failed exchange becomes an error; a response with status 404 is passed on as a
    // response.
    if (!response) co_return std::unexpected(mellix::HttpTransportError{std::move(response.error())});
    co_return mellix::HttpResponse{.status = response->status, .body = std::move(response->body)};
}

std::shared_ptr<MellixHttp> new_mellix_http_client(runtime::Runtime& runtime) {
    return std::make_shared<MellixHttp>(open_http_client(runtime, HttpClientSettings{.timeout = MellixHttp::kExchangeLimit}));
}

}  // namespace brindmoor::adapters
