#pragma once

// The server's answer to one request: the resolved file with its headers, or an
// error status. Kept apart from the socket work so it can be driven without one.

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/verb.hpp>
#include <cstdint>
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
};

// Readies `parser` to read a request's header alone: the server never reads a body, so
// the length a body announces is no reason to refuse the header (the parser's own limit
// would, and the request would go unanswered).
void read_header_only(boost::beast::http::request_parser<boost::beast::http::empty_body>& parser);

// The head of the request whose header `parser` has read (and nothing after it).
RequestHead head_of(const boost::beast::http::request_parser<boost::beast::http::empty_body>& parser);

// Whether a header read failed because the request is malformed (the parser refused its
// request line or a header, such as a Content-Length beyond 2^64-1 or two that differ),
// rather than because the connection ended, timed out or was closed to make room.
bool is_malformed_request(const boost::system::error_code& read_error);

// The answer to a malformed request: 400 with the connection closed, as HTTP/1.1 asks.
boost::beast::http::response<boost::beast::http::string_body> answer_malformed_request();

// The Host header values the server on `port` answers: "localhost", "127.0.0.1" and
// "[::1]" with the port.
std::vector<std::string> loopback_hosts(std::uint16_t port);

// A request with more than one Host header gets 400. A Host outside `served_hosts`
// (compared without regard to case) gets 421, so that a page of another site whose name
// has been pointed at the loopback address cannot read the answers; other methods than
// GET and HEAD get 405, and a request with a body 413, with the connection closed when
// a body is left unread. A HEAD answer has no body.
boost::beast::http::response<boost::beast::http::string_body> answer_request(
    const AssetResolver& resolver, const RequestHead& request, std::span<const std::string> served_hosts);

}  // namespace brindmoor::adapters
