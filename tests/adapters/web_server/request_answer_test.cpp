/*
 * Tests the decisions about a request without any socket: request text goes through a Beast
 * parser, its head is handed to answer_request, and the response object is examined directly.
 * Requests that cannot be parsed take another path, where the parser's error is first turned into
 * a status, or into none if nobody is to be answered, and the answer is then made from that
 * status. The expected keep-alive matters as much as the status, because it tells whether the
 * connection can carry another request.
 */
#include "adapters/web_server/request_answer.hpp"

#include <gtest/gtest.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <memory>
#include <optional>
#include <string>

#include "adapters/web_server/asset_fixture.hpp"

namespace brindmoor::adapters {
namespace {

namespace http = boost::beast::http;

// A request's text read up to the end of its header, as the server reads it.
struct ReadRequest {
    explicit ReadRequest(std::string_view text) {
        boost::beast::error_code error;
        // The parser stops at the end of the header, so body bytes that follow in the text are not
        // consumed. Whatever is decided about a body therefore rests on what the header announces.
        parser.put(boost::asio::buffer(text.data(), text.size()), error);
        EXPECT_FALSE(error) << error.message();
        EXPECT_TRUE(parser.is_header_done());
    }
    RequestHead head() const { return head_of(parser); }

    http::request_parser<http::empty_body> parser;
};

class RequestAnswerTest : public ::testing::Test {
  protected:
    http::response<http::string_body> answer(std::string_view request_text) {
        // Given a name so that the parser behind the head lives until the answer is made.
        const ReadRequest read(request_text);
        return answer_request(resolver, read.head(), hosts);
    }

    testing::AssetFixture fixture;
    // Built from the fixture's table, so it has to stay declared after `fixture`.
    AssetResolver resolver{fixture.table(), std::string("default-src 'self'")};
    // A plain list that a test may extend before it calls answer(). No socket is opened, so 14701
    // is just the port that requests have to name.
    std::vector<std::string> hosts = loopback_hosts(14701);
};

// One Host line and whether a request carrying it gets the page.
struct HostCase {
    const char* host_line;  // the whole header line, or nothing
    bool served;
};

TEST_F(RequestAnswerTest, AnswersOnlyRequestsNamingThisServer) {
    // The whole value has to match, port included: "localhost" alone, another port, or the right
    // name and port with more text behind them are all refused. Only the case of the letters is
    // ignored, as host names have none. An empty Host and a missing one are refused too.
    const HostCase cases[] = {
        {"Host: localhost:14701\r\n", true},
        {"Host: 127.0.0.1:14701\r\n", true},
        {"Host: [::1]:14701\r\n", true},
        {"Host: LocalHost:14701\r\n", true},
        {"Host: attacker.example:14701\r\n", false},  // a rebound name: the page of another site
        {"Host: localhost\r\n", false},
        {"Host: localhost:5173\r\n", false},
        {"Host: 127.0.0.1:14702\r\n", false},
        {"Host: localhost:14701.attacker.example\r\n", false},
        {"Host: \r\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto response = answer("GET /index.html HTTP/1.1\r\n" + std::string(c.host_line) + "\r\n");
        if (c.served) {
            EXPECT_EQ(response.result(), http::status::ok) << c.host_line;
            EXPECT_EQ(response.body(), testing::kPage) << c.host_line;
        } else {
            EXPECT_EQ(response.result(), http::status::misdirected_request) << c.host_line;
            EXPECT_TRUE(response.body().empty()) << c.host_line;
            // The policy belongs to the page, so an answer without the page does not carry it.
            EXPECT_EQ(response.count("Content-Security-Policy"), 0u) << c.host_line;
        }
    }
}

TEST_F(RequestAnswerTest, ExtraHostsAreAnsweredToo) {
    // Port 5173 is refused with the default list above, so it is this entry that lets the request
    // through.
    hosts.push_back("localhost:5173");
    EXPECT_EQ(answer("GET / HTTP/1.1\r\nHost: localhost:5173\r\n\r\n").result(), http::status::ok);
}

TEST_F(RequestAnswerTest, HeadAnswersTheHeadersOfGetWithoutTheBody) {
    const auto get = answer("GET /index.html HTTP/1.1\r\nHost: localhost:14701\r\n\r\n");
    const auto head = answer("HEAD /index.html HTTP/1.1\r\nHost: localhost:14701\r\n\r\n");
    EXPECT_EQ(head.result(), http::status::ok);
    EXPECT_TRUE(head.body().empty());
    // The length has to be set from the page before the body is dropped; computed from the empty
    // body it would be 0.
    EXPECT_EQ(head[http::field::content_length], std::to_string(testing::kPage.size()));
    EXPECT_EQ(head[http::field::content_type], get[http::field::content_type]);
    EXPECT_EQ(head["Content-Security-Policy"], get["Content-Security-Policy"]);
    EXPECT_TRUE(head.keep_alive());
}

// A request that gets no content, the status that says why, and whether the connection may go on.
struct RefusedCase {
    const char* request;
    http::status status;
    bool keep_alive;
};

TEST_F(RequestAnswerTest, OtherMethodsAndBodiesAreRefusedWithAStatus) {
    // The body decides about the connection, not the refusal: DELETE without a body and POST with
    // Content-Length 0 leave nothing unread, so the next request can follow. A length of 5 or a
    // chunked body leaves bytes that would be mistaken for a request, so those connections close.
    const RefusedCase cases[] = {
        {"POST /index.html HTTP/1.1\r\nHost: localhost:14701\r\nContent-Length: 5\r\n\r\nhello",
         http::status::method_not_allowed, false},
        {"PUT / HTTP/1.1\r\nHost: localhost:14701\r\nTransfer-Encoding: "
         "chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         http::status::method_not_allowed, false},
        {"GET / HTTP/1.1\r\nHost: localhost:14701\r\nContent-Length: 3\r\n\r\nabc",
         http::status::payload_too_large, false},
        {"DELETE / HTTP/1.1\r\nHost: localhost:14701\r\n\r\n", http::status::method_not_allowed, true},
        {"OPTIONS * HTTP/1.1\r\nHost: localhost:14701\r\n\r\n", http::status::method_not_allowed, true},
        {"POST / HTTP/1.1\r\nHost: localhost:14701\r\nContent-Length: 0\r\n\r\n",
         http::status::method_not_allowed, true},
    };
    for (const auto& c : cases) {
        const auto response = answer(c.request);
        EXPECT_EQ(response.result(), c.status) << c.request;
        EXPECT_TRUE(response.body().empty()) << c.request;
        EXPECT_EQ(response.keep_alive(), c.keep_alive) << c.request;
        if (c.status == http::status::method_not_allowed) {
            // HTTP requires a 405 answer to list the methods that are allowed.
            EXPECT_EQ(response[http::field::allow], "GET, HEAD") << c.request;
        }
    }
}

// How reading a request's header fails, read as the server reads it.
boost::system::error_code header_read_error(const std::string& text) {
    http::request_parser<http::empty_body> parser;
    // Has to come before the first bytes, since it sets how the parser treats them.
    read_header_only(parser);
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(text.data(), text.size()), error);
    // Empty if the text was read without trouble, which the test using it treats as a mistake in
    // its table.
    return error;
}

// A failed read and the status it is answered with; no status means that the connection ends
// without an answer.
struct ReadFailureCase {
    const char* what;
    boost::system::error_code error;
    std::optional<http::status> refusal;
};

// A request the parser refuses is answered and the connection closes; a connection that
// ends, times out or is closed to make room has no request to answer.
TEST(UnreadableRequest, IsAnsweredWithItsRefusalAndNothingElseIs) {
    // The value alone is as long as the limit, so with its name and the request line the header is
    // sure to exceed it.
    const std::string filler = "X-Filler: " + std::string(kRequestHeaderLimit, 'f') + "\r\n";
    const ReadFailureCase cases[] = {
        {"Content-Length beyond 2^64-1",
         header_read_error("GET / HTTP/1.1\r\nContent-Length: 18446744073709551616\r\n\r\n"),
         http::status::bad_request},
        {"two different Content-Length",
         header_read_error("GET / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n"),
         http::status::bad_request},
        {"a header line without a colon", header_read_error("GET / HTTP/1.1\r\nNo colon here\r\n\r\n"),
         http::status::bad_request},
        {"a request line without a version", header_read_error("GET /\r\n\r\n"), http::status::bad_request},
        {"a header beyond the limit", header_read_error("GET / HTTP/1.1\r\n" + filler + "\r\n"),
         http::status::request_header_fields_too_large},
        {"closed before a request", http::error::end_of_stream, std::nullopt},
        {"closed within a header", http::error::partial_message, std::nullopt},
        {"timed out", boost::beast::error::timeout, std::nullopt},
        {"closed to make room", boost::asio::error::operation_aborted, std::nullopt},
    };
    for (const auto& c : cases) {
        // Guards the table: a text that the parser accepts after all would give no error, and the
        // row would test nothing.
        ASSERT_TRUE(c.error) << c.what;
        EXPECT_EQ(refusal_of_unreadable_request(c.error), c.refusal) << c.what << ": " << c.error.message();
    }
    const auto answer = answer_unreadable_request(http::status::request_header_fields_too_large);
    EXPECT_EQ(answer.result(), http::status::request_header_fields_too_large);
    EXPECT_FALSE(answer.keep_alive());
    // An explicit length of 0 tells the client that the answer is complete, without waiting for
    // the close.
    EXPECT_EQ(answer[http::field::content_length], "0");
    EXPECT_TRUE(answer.body().empty());
}

}  // namespace
}  // namespace brindmoor::adapters
