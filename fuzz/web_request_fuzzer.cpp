// Bytes any local process can send to the front-end server: parsed as the server parses
// them, one request header after another as on a kept-alive connection, each answered and
// the answer written out; a request with a body ends the connection, as in the server.
// Every answer must be one of the served files, a HEAD answer without its body, or an
// error status.
#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "adapters/web_server/asset_fixture.hpp"
#include "adapters/web_server/request_answer.hpp"
#include "fuzz_checks.hpp"

namespace {

namespace http = boost::beast::http;
using namespace brindmoor::adapters;

const AssetResolver& resolver() {
    static const testing::AssetFixture fixture;
    static const AssetResolver resolver(fixture.table(), std::string("default-src 'self'"), [] { return 7u; });
    return resolver;
}

const std::vector<std::string>& served_hosts() {
    static const std::vector<std::string> hosts = loopback_hosts(14701);
    return hosts;
}

void check_answer(const RequestHead& request, const http::response<http::string_body>& response) {
    using brindmoor::durud::fuzz::require;
    if (response.result() != http::status::ok) {
        require(response.body().empty());
        require(!request.has_body || !response.keep_alive());
        return;
    }
    require(!request.has_body);
    const std::string& body = response.body();
    if (request.method == http::verb::head) {
        require(body.empty());
    } else {
        require(body == testing::kPage || body == testing::kScript || body == testing::kStyle);
    }
    std::ostringstream written;
    written << response;
    require(!written.str().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 0;
    while (pos < size) {
        http::request_parser<http::empty_body> parser;
        boost::beast::error_code error;
        while (pos < size && !parser.is_header_done()) {
            const std::size_t used = parser.put(boost::asio::buffer(data + pos, size - pos), error);
            pos += used;
            if (error == http::error::need_more && used > 0) {
                error = {};
                continue;
            }
            if (error) return 0;  // malformed or incomplete: the server drops the connection
        }
        if (!parser.is_header_done()) return 0;
        const RequestHead head = head_of(parser);
        check_answer(head, answer_request(resolver(), head, served_hosts()));
        if (head.has_body) return 0;
    }
    return 0;
}
