/*
 * Drives the HTTP port against a real server on the loopback address: a test queues scripted
 * answers, sends requests through exchange, and then looks at the outcome and at what the server
 * recorded. The tests separate two kinds of result: a status, even an error one, is an answer,
 * while a refused request, an oversized body or a timeout is a transport error. Most tests share a
 * fixture with a two-second limit; the last builds the client through its factory and waits out
 * the real limit.
 */
#include "adapters/mellix_http/mellix_http.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "adapters/http/curl_http_client.hpp"
#include "support/http/loopback_http_server.hpp"

namespace brindmoor::adapters {
namespace {

namespace asio = boost::asio;
using mellix::HttpMethod;
using mellix::HttpRequest;
using test::LoopbackHttpServer;
using test::ScriptedResponse;
using testing::Contains;
using testing::Not;
using testing::Pair;
using namespace std::chrono_literals;

// The variable exists for its initializer, which runs before main, so the environment is set
// before a client can read it. Loopback requests then bypass a proxy configured on the machine.
[[maybe_unused]] const bool loopback_without_proxy = ::setenv("no_proxy", "127.0.0.1,localhost", 1) == 0;

// Runs one request to its end on the calling thread. The context has to run before get: nothing
// else drives the coroutine, so get alone would block forever. An exception thrown inside the
// coroutine comes out of get.
std::expected<mellix::HttpResponse, mellix::HttpTransportError> exchange(mellix::HttpPort& port, HttpRequest request) {
    asio::io_context context;
    auto answer = asio::co_spawn(context, port.send(std::move(request)), asio::use_future);
    context.run();
    return answer.get();
}

struct MellixHttpFixture : testing::Test {
    LoopbackHttpServer server;
    // The unanswered-request test measures against this two-second limit.
    MellixHttp port{std::make_shared<CurlHttpClient>(), 2s};

    // No body by default, which is different from passing an empty string.
    HttpRequest request(HttpMethod method, std::optional<std::string> body = std::nullopt) {
        return HttpRequest{.url = server.base_url() + "/x", .headers = {}, .body = std::move(body), .method = method};
    }
};

TEST_F(MellixHttpFixture, EveryStatusIsAnAnswer) {
    for (const unsigned status : {200u, 401u, 404u, 429u, 503u}) {
        server.enqueue(ScriptedResponse{.status = status, .body = "body " + std::to_string(status)});
        const auto answer = exchange(port, request(HttpMethod::Get));
        // Stops at the first status reported as an error, since the answer is dereferenced next.
        ASSERT_TRUE(answer) << status;
        EXPECT_EQ(answer->status, status);
        EXPECT_EQ(answer->body, "body " + std::to_string(status));
    }
}

TEST_F(MellixHttpFixture, SendsMethodsHeadersAndBodiesAsGiven) {
    const std::pair<HttpMethod, std::string> methods[] = {
        {HttpMethod::Get, "GET"}, {HttpMethod::Post, "POST"}, {HttpMethod::Put, "PUT"},
        {HttpMethod::Patch, "PATCH"}, {HttpMethod::Delete, "DELETE"}};
    for (const auto& [method, name] : methods) {
        server.enqueue(ScriptedResponse{});
        const bool with_body = method != HttpMethod::Get && method != HttpMethod::Delete;
        auto sent = request(method, with_body ? std::optional<std::string>("{\"a\":1}") : std::nullopt);
        // The repeated name must arrive as two headers, neither merged nor overwritten, and the
        // non-ASCII value must arrive byte for byte.
        sent.headers = {{"X-Twice", "one"}, {"X-Twice", "two"}, {"X-Name", "Düsseldorf"}};
        ASSERT_TRUE(exchange(port, std::move(sent)));
        const auto received = server.requests().back();
        EXPECT_EQ(received.method, name);
        EXPECT_THAT(received.headers, Contains(Pair("X-Twice", "one")));
        EXPECT_THAT(received.headers, Contains(Pair("X-Twice", "two")));
        EXPECT_THAT(received.headers, Contains(Pair("X-Name", "Düsseldorf")));
        // libcurl adds a form Content-Type of its own to a POST with a body, so its absence shows
        // that only the given headers go out.
        EXPECT_THAT(received.headers, Not(Contains(Pair("Content-Type", testing::_))));
        EXPECT_EQ(received.body, with_body ? "{\"a\":1}" : "");
    }
}

TEST_F(MellixHttpFixture, AnAbsentBodyIsNotAnEmptyOne) {
    server.enqueue(ScriptedResponse{});
    server.enqueue(ScriptedResponse{});
    ASSERT_TRUE(exchange(port, request(HttpMethod::Get)));
    // std::string() makes an optional that holds a value, so this request has a body of length 0
    // and must announce it.
    ASSERT_TRUE(exchange(port, request(HttpMethod::Post, std::string())));
    const auto received = server.requests();
    EXPECT_FALSE(received[0].header("Content-Length"));
    EXPECT_EQ(received[1].header("Content-Length"), "0");
}

TEST_F(MellixHttpFixture, AHeaderThatCouldEndEarlyIsRefusedBeforeSending) {
    // A CR LF pair, a bare LF and the DEL control character: each makes the whole request fail,
    // even though the header before it is fine.
    for (const char* value : {"a\r\nX-Evil: 1", "a\nb", "a\x7f"}) {
        auto sent = request(HttpMethod::Get);
        sent.headers = {{"X-Ok", "fine"}, {"X-Bad", value}};
        EXPECT_FALSE(exchange(port, std::move(sent)));
    }
    auto bad_name = request(HttpMethod::Get);
    bad_name.headers = {{"Bad Name", "x"}};
    EXPECT_FALSE(exchange(port, std::move(bad_name)));
    EXPECT_FALSE(exchange(port, HttpRequest{.url = "not a url", .headers = {}, .body = std::nullopt, .method = HttpMethod::Get}));
    // None of the five requests, three bad values, one bad name and one bad URL, reached the
    // server.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(MellixHttpFixture, AnAnswerPastTheCapIsATransportError) {
    // One byte past the cap, the smallest body that must be refused.
    server.enqueue(ScriptedResponse{.body = std::string(kAnswerBodyCap + 1, 'x')});
    const auto answer = exchange(port, request(HttpMethod::Get));
    ASSERT_FALSE(answer);
    EXPECT_THAT(answer.error().message, testing::HasSubstr("cap"));
}

TEST_F(MellixHttpFixture, AnUnansweredRequestEndsAtTheLimit) {
    server.enqueue(ScriptedResponse::never_answering());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(exchange(port, request(HttpMethod::Get)));
    // The lower bound shows that the limit ended the call, not an early connection failure.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 2s);
}

TEST(MellixHttpClient, GivesUpOnAServerThatTakesLongerThanThirtySeconds) {
    LoopbackHttpServer server;
    server.enqueue(ScriptedResponse::never_answering());
    // Declared before the port, so it is destroyed after it.
    runtime::Runtime runtime;
    const auto port = new_mellix_http_client(runtime);
    const auto started = std::chrono::steady_clock::now();
    const auto answer = exchange(*port, HttpRequest{.url = server.base_url() + "/slow", .headers = {}, .body = std::nullopt,
                                                   .method = HttpMethod::Get});
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(answer);
    // The test really takes the full thirty seconds; the upper bound leaves ten more for a slow
    // machine.
    EXPECT_GE(waited, 30s);
    EXPECT_LT(waited, 40s);
}

}  // namespace
}  // namespace brindmoor::adapters
