/*
 * Turns a parsed request head into a complete response, and a failed header read into a refusal or
 * silence. The parser is first set up to stop at the header, the facts that matter are copied into
 * a RequestHead, and checks on them run before the resolver is asked for a file. Refusals carry a
 * status and an empty body. Nothing here does network input or output, so the caller must write
 * the response and honour its keep-alive flag.
 */
#include "adapters/web_server/request_answer.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>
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

// The whole value is compared, port included, without regard to case: "LOCALHOST:8080" matches
// "localhost:8080", while "localhost" alone does not.
bool served_host(std::string_view host, std::span<const std::string> served_hosts) {
    return std::ranges::any_of(served_hosts, [host](const std::string& served) {
        return std::ranges::equal(host, served, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    });
}

// A response of the request's HTTP version, with the date and no body yet.
http::response<http::string_body> response_to(unsigned version, bool keep_alive) {
    http::response<http::string_body> response;
    response.version(version);
    response.keep_alive(keep_alive);
    response.set(http::field::date, http_date());
    return response;
}

// The status of a request that is not served, or ok.
http::status refusal_of(const RequestHead& request, std::span<const std::string> served_hosts) {
    // The first failing check names the status. A POST with a body gets 421 for an unknown host
    // and 405 for a served one; only a GET or HEAD with a body reaches 413.
    if (request.host_repeated || request.unframed_body) return http::status::bad_request;
    if (!served_host(request.host, served_hosts)) return http::status::misdirected_request;
    if (request.method != http::verb::get && request.method != http::verb::head) {
        return http::status::method_not_allowed;
    }
    if (request.has_body) return http::status::payload_too_large;
    return http::status::ok;
}

}  // namespace

void read_header_only(http::request_parser<http::empty_body>& parser) {
    parser.header_limit(kRequestHeaderLimit);
    // With no body limit, a large announced length is not a parse error; the request still yields
    // a head and is refused through has_body.
    parser.body_limit(boost::none);
}

// After the header the parser is done only if no body follows, which is how a body is noticed
// without reading it. A Transfer-Encoding that does not end in chunked gives a request body no
// recognisable end, hence unframed_body. A missing Host becomes an empty string.
RequestHead head_of(const http::request_parser<http::empty_body>& parser) {
    const auto& request = parser.get();
    const auto host = request.find(http::field::host);
    return RequestHead{
        .method = request.method(),
        .target = request.target(),
        .host = host != request.end() ? std::string_view(host->value()) : std::string_view(),
        .host_repeated = request.count(http::field::host) > 1,
        .version = request.version(),
        .keep_alive = request.keep_alive(),
        .has_body = !parser.is_done(),
        .unframed_body = request.count(http::field::transfer_encoding) > 0 && !parser.chunked()};
}

std::optional<http::status> refusal_of_unreadable_request(const boost::system::error_code& read_error) {
    // Error numbers are meaningful only within their category: a socket error could share its
    // number with a parser error. bad_method serves here just to obtain the parser's category.
    if (read_error.category() != make_error_code(http::error::bad_method).category()) return std::nullopt;
    switch (static_cast<http::error>(read_error.value())) {
        case http::error::bad_line_ending:
        case http::error::bad_method:
        case http::error::bad_target:
        case http::error::bad_version:
        case http::error::bad_field:
        case http::error::bad_value:
        case http::error::bad_content_length:
        case http::error::bad_transfer_encoding:
        case http::error::bad_obs_fold:
        case http::error::multiple_content_length:
            return http::status::bad_request;
        case http::error::header_limit:
            return http::status::request_header_fields_too_large;
        // Covers, among others, a client that closed the connection between or within requests,
        // where no answer is due.
        default:
            return std::nullopt;
    }
}

http::response<http::string_body> answer_unreadable_request(http::status refusal) {
    // The request's version may be the part that could not be read, so the answer uses 11, meaning
    // HTTP/1.1. It ends the connection, as the start of a next request cannot be found.
    auto response = response_to(11, false);
    response.result(refusal);
    response.prepare_payload();
    return response;
}

std::vector<std::string> loopback_hosts(std::uint16_t port) {
    // Each name ends in its colon, so port 8080 gives "localhost:8080" and "[::1]:8080".
    std::vector<std::string> hosts{"localhost:", "127.0.0.1:", "[::1]:"};
    for (auto& host : hosts) host += std::to_string(port);
    return hosts;
}

http::response<http::string_body> answer_request(const AssetResolver& resolver, const RequestHead& request,
                                                 std::span<const std::string> served_hosts) {
    // The unread body of a refused request stands where the next request would start.
    auto response = response_to(request.version, request.keep_alive && !request.leaves_input_unread());
    const http::status refusal = refusal_of(request, served_hosts);
    if (refusal != http::status::ok) {
        response.result(refusal);
        if (refusal == http::status::method_not_allowed) response.set(http::field::allow, "GET, HEAD");
    } else if (auto asset = resolver.resolve(request_path(request.target))) {
        response.result(http::status::ok);
        response.set(http::field::content_type, asset->content_type);
        if (asset->policy) response.set("Content-Security-Policy", *asset->policy);
        response.set(http::field::cache_control, "no-cache");
        response.body() = std::move(asset->body);
    } else {
        // The resolver falls back to "/index.html" for unknown paths, so finding nothing means the
        // front end itself cannot be served, not that the path was wrong.
        response.result(http::status::internal_server_error);
    }
    // Sets Content-Length from the body, so it must run before a HEAD answer's body is cleared: a
    // 5000-byte page then still announces 5000.
    response.prepare_payload();
    // The length of what a GET would bring, without it.
    if (request.method == http::verb::head) response.body().clear();
    return response;
}

}  // namespace brindmoor::adapters
