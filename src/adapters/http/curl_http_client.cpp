#include "adapters/http/curl_http_client.hpp"

#include "adapters/http/curl_transfer.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace brindmoor::adapters {

namespace asio = boost::asio;

namespace {
// Enough for the few exchanges a desktop client has open at once; more wait
// for a free worker.
constexpr std::size_t worker_count = 4;

// A plain function rather than a capturing lambda: the request and the time-out
// live in the coroutine frame as its parameters.
asio::awaitable<std::expected<core::HttpResponse, std::string>> transfer(core::HttpRequest request,
                                                                       std::optional<std::chrono::milliseconds> timeout,
                                                                       const std::atomic<bool>& abandon) {
    co_return detail::perform_transfer(request, timeout, abandon);
}
}  // namespace

CurlHttpClient::CurlHttpClient(HttpClientSettings settings) : settings_(settings), workers_(worker_count) {}

CurlHttpClient::~CurlHttpClient() {
    abandon_ = true;
    workers_.join();
}

asio::awaitable<std::expected<core::HttpResponse, std::string>> CurlHttpClient::send(core::HttpRequest request) {
    const auto timeout = request.timeout ? request.timeout : settings_.timeout;
    co_return co_await asio::co_spawn(workers_, transfer(std::move(request), timeout, abandon_), asio::use_awaitable);
}

}  // namespace brindmoor::adapters
