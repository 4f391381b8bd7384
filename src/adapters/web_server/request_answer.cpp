#include "adapters/web_server/request_answer.hpp"

#include <ctime>
#include <string>
#include <utility>

#include "adapters/web_server/text_decoding.hpp"

namespace brindmoor::adapters {

namespace http = boost::beast::http;

namespace {

std::string http_date() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    const auto length = std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return std::string(text, length);
}

}  // namespace

http::response<http::string_body> answer_request(const AssetResolver& resolver, std::string_view target,
                                                 unsigned version, bool keep_alive) {
    http::response<http::string_body> response;
    response.version(version);
    response.keep_alive(keep_alive);
    response.set(http::field::date, http_date());
    if (auto asset = resolver.resolve(request_path(target))) {
        response.result(http::status::ok);
        response.set(http::field::content_type, asset->content_type);
        if (asset->policy) response.set("Content-Security-Policy", *asset->policy);
        response.set(http::field::cache_control, "no-cache");
        response.body() = std::move(asset->body);
    } else {
        response.result(http::status::internal_server_error);
    }
    response.prepare_payload();
    return response;
}

}  // namespace brindmoor::adapters
