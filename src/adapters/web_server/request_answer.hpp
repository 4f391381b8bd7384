#pragma once

// The server's answer to one request: the resolved file with its headers, or an
// error status. Kept apart from the socket work so it can be driven without one.

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/verb.hpp>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/web_server/asset_resolver.hpp"

namespace brindmoor::adapters {

// What the answer depends on, taken from a request whose header has been read.
struct RequestHead {
    boost::beast::http::verb method = boost::beast::http::verb::get;
    std::string_view target;
    std::string_view host;       // the (first) Host header; empty when there is none
    bool host_repeated = false;  // more than one Host header
    unsigned version = 11;
    bool keep_alive = true;
    bool has_body = false;  // the server never reads a body
    // A Transfer-Encoding whose last coding is not chunked: where the request ends
    // cannot be known, so what follows it must not be read as the next request.
    bool unframed_body = false;

    // Whether bytes of this request may follow its header unread, so the connection
    // cannot go on after the answer.
    bool leaves_input_unread() const { return has_body || unframed_body; }
};

// The largest request header the server reads, request line included.
inline constexpr std::uint32_t kRequestHeaderLimit = 8 * 1024;

// Readies `parser` to read a request's header alone, up to the header limit: the server
// never reads a body, so the length a body announces is no reason to refuse the header
// (the parser's own limit would, and the request would go unanswered).
void read_header_only(boost::beast::http::request_parser<boost::beast::http::empty_body>& parser);

// The head of the request whose header `parser` has read (and nothing after it).
RequestHead head_of(const boost::beast::http::request_parser<boost::beast::http::empty_body>& parser);

// The status of a request whose header could not be read because of the request itself:
// 400 when the parser refused its request line or a header (such as a Content-Length
// beyond 2^64-1 or two that differ), 431 when the header is larger than the limit.
// Nothing when the connection ended, timed out or was closed to make room: there is no
// request to answer.
std::optional<boost::beast::http::status> refusal_of_unreadable_request(
    const boost::system::error_code& read_error);

// The answer to a request whose header could not be read, with the connection closed,
// as HTTP/1.1 asks.
boost::beast::http::response<boost::beast::http::string_body> answer_unreadable_request(
    boost::beast::http::status refusal);

// The Host header values the server on `port` answers: "localhost", "127.0.0.1" and
// "[::1]" with the port.
std::vector<std::string> loopback_hosts(std::uint16_t port);

// A request with more than one Host header, or whose body has no known end, gets 400
// with the connection closed. A Host outside `served_hosts`
// (compared without regard to case) gets 421, so that a page of another site whose name
// has been pointed at the loopback address cannot read the answers; other methods than
// GET and HEAD get 405, and a request with a body 413, with the connection closed when
// a body is left unread. A HEAD answer has no body.
boost::beast::http::response<boost::beast::http::string_body> answer_request(
    const AssetResolver& resolver, const RequestHead& request, std::span<const std::string> served_hosts);

}  // namespace brindmoor::adapters
