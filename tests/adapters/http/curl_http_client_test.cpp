/*
 * Exercises CurlHttpClient against servers on the loopback interface, from plain exchanges through
 * time-outs, cancellation and closing to refused requests and body limits. A test scripts the
 * server's answer first, by queue or by handler, then sends, and checks both what came back and
 * what the server saw. Where only the outcome matters, exchange and collect run the call to its
 * end on a private io_context. Where a test must act on a pending call, it spawns the call on a
 * BackgroundLoop and waits until the server or the name lookup reports it. Failures arrive as
 * values, so their texts tell which limit or action ended a call.
 */
#include "adapters/http/curl_http_client.hpp"

#include "durud/diag/diag.hpp"
#include "support/http/background_loop.hpp"
#include "support/http/loopback_http_server.hpp"
#include "support/http/untrusted_tls_server.hpp"
#include "support/stalled_lookups/stalled_lookups.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>

namespace brindmoor::adapters {
namespace {

namespace asio = boost::asio;
using core::HttpMethod;
using core::HttpRequest;
using core::HttpResponse;
using test::BackgroundLoop;
using test::LoopbackHttpServer;
using test::ScriptedResponse;
using test::Traffic;
using testing::ElementsAre;
using testing::Pair;
using namespace std::chrono_literals;

// Loopback exchanges must never be routed through a proxy that the environment names.
[[maybe_unused]] const bool loopback_without_proxy = ::setenv("no_proxy", "127.0.0.1,localhost", 1) == 0;

// Runs one exchange to its end on a context of the test's own.
std::expected<HttpResponse, std::string> exchange(CurlHttpClient& client, HttpRequest request) {
    // co_spawn only queues the coroutine here; run() does the work and returns when none is left.
    // It must come before get(), which would otherwise block forever because no other thread runs
    // this context.
    asio::io_context context;
    auto answer = asio::co_spawn(context, client.send(std::move(request)), asio::use_future);
    context.run();
    return answer.get();
}

// Works like exchange but goes through core::send_and_collect, whose empty optional carries no
// error text. Use it where a test only asks whether there was an answer, and exchange where the
// reason matters.
std::optional<HttpResponse> collect(CurlHttpClient& client, HttpRequest request) {
    asio::io_context context;
    auto answer = asio::co_spawn(context, core::send_and_collect(client, std::move(request)), asio::use_future);
    context.run();
    return answer.get();
}

// The server is declared before the client, so the client is destroyed first and its calls end
// while the server still exists. The 5s limit keeps a stuck exchange from blocking the test run,
// since exchange and collect wait without a limit of their own.
struct HttpClientFixture : testing::Test {
    LoopbackHttpServer server;
    CurlHttpClient client{HttpClientSettings{.timeout = 5s}};

    HttpRequest get(std::string path) { return HttpRequest{.url = server.base_url() + path}; }
};

// An HTTP error status counts as a completed exchange: 404 comes back with its body, and an empty
// optional is left for calls that got no answer at all.
TEST_F(HttpClientFixture, ErrorStatusWithBodyIsAnAnswer) {
    server.enqueue(ScriptedResponse{.status = 404, .body = "{\"error\":\"no such tone\"}"});
    const auto answer = collect(client, get("/api/tones/7"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    EXPECT_EQ(answer->body, "{\"error\":\"no such tone\"}");
}

TEST_F(HttpClientFixture, BodyBytesArriveUnchanged) {
    // The explicit length is needed because the literal starts with a NUL, where construction from
    // the pointer alone would stop and give an empty string. The NUL, the 0xFF and the line break
    // would each show up text handling on the way.
    const std::string bytes("\x00\x01\xFF\r\n binary", 11);
    server.enqueue(ScriptedResponse{.status = 200, .body = bytes});
    const auto answer = collect(client, get("/blob"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, bytes);
}

TEST(HttpClient, UnreachablePortGivesNoAnswer) {
    CurlHttpClient client(HttpClientSettings{.timeout = 5s});
    // Relies on nothing listening on this port, so the connection fails at once and the 5s limit
    // is only a backstop.
    const auto port = test::unused_loopback_port();
    EXPECT_EQ(collect(client, HttpRequest{.url = "http://127.0.0.1:" + std::to_string(port) + "/"}), std::nullopt);
}

// The first exchange succeeds so that a connection may be kept for reuse. When a reused connection
// dies, an HTTP library may quietly resend on a new one, which for a POST could perform the action
// twice. A resend would raise the server's count from 2 to 3. The request is passed by copy
// because it is sent twice.
TEST_F(HttpClientFixture, ARequestGoesOutOnceAlsoWhenTheServerHangsUp) {
    server.enqueue(ScriptedResponse{.status = 200});
    server.enqueue(ScriptedResponse::hanging_up());
    auto request = get("/api/tones");
    request.method = HttpMethod::Post;
    request.body = "{}";
    ASSERT_TRUE(exchange(client, request));
    EXPECT_FALSE(exchange(client, request));
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(HttpClientFixture, RedirectIsAnsweredNotFollowed) {
    // The second scripted answer is there to expose a client that follows: it would return 200 and
    // "followed" after two requests, instead of 302 after one.
    server.enqueue(ScriptedResponse::redirect_to(server.base_url() + "/elsewhere"));
    server.enqueue(ScriptedResponse{.status = 200, .body = "followed"});
    const auto answer = collect(client, get("/start"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 302);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientFixture, NeverAnsweringServerEndsAtTheClientTimeout) {
    CurlHttpClient short_client(HttpClientSettings{.timeout = 200ms});
    server.enqueue(ScriptedResponse::never_answering());
    EXPECT_EQ(collect(short_client, get("/hang")), std::nullopt);
    // One recorded request shows that the time ran out while waiting for the answer, not while
    // connecting.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientFixture, RequestTimeoutOverridesTheClients) {
    server.enqueue(ScriptedResponse::never_answering());
    auto request = get("/hang");
    request.timeout = 200ms;
    const auto answer = exchange(client, std::move(request));
    ASSERT_FALSE(answer);
    // The first letter is left out so that both "Timeout" and "timeout" match.
    EXPECT_THAT(answer.error(), testing::HasSubstr("imeout"));
}

TEST(HttpClient, RefusesACertificateNoOneVouchesFor) {
    test::UntrustedTlsServer server;
    CurlHttpClient client(HttpClientSettings{.timeout = 5s});
    const auto answer = exchange(client, HttpRequest{.url = server.base_url() + "/"});
    ASSERT_FALSE(answer);
    EXPECT_THAT(answer.error(), testing::HasSubstr("certificate"));
    // Zero served requests shows that the call failed in the TLS handshake, before the request
    // line or any header was sent.
    EXPECT_EQ(server.requests_served(), 0);
}

TEST(HttpClient, DestroyingTheClientAbandonsAnExchangeWithoutTimeout) {
    LoopbackHttpServer server;
    server.set_handler([](const test::RecordedRequest&) { return ScriptedResponse::never_answering(); });
    BackgroundLoop loop;
    auto client = std::make_unique<CurlHttpClient>();  // no time-out at all
    auto answer = loop.spawn(client->send(HttpRequest{.url = server.base_url() + "/hang"}));

    // The awaitable does not start until the loop runs it, so the client must not be destroyed
    // before the request has arrived. Otherwise the coroutine could start on a client that is
    // already gone, and the test would not cover an exchange in flight.
    ASSERT_TRUE(server.wait_for([](const Traffic& seen) { return seen.requests == 1; }));
    client.reset();

    const auto result = answer.get();
    ASSERT_FALSE(result);
    EXPECT_THAT(result.error(), testing::HasSubstr("closed"));  // ended by the client, not by the server
}

// More calls at once than the client could ever have kept workers for.
constexpr std::size_t kCrowd = 8;

TEST(HttpClient, CallsOfOneClientAreAllOpenAtTheServerAtOnce) {
    LoopbackHttpServer server;
    server.set_handler([](const test::RecordedRequest& request) {
        // Each answer is held until kCrowd connections are open. A client that ran fewer than 8
        // calls at once would never reach that number, and its calls would fail at the 10s limit.
        // Echoing the target ties each answer to its call: call 3 must get "/3".
        return ScriptedResponse{.body = request.target, .answer_once_open = kCrowd};
    });
    CurlHttpClient client(HttpClientSettings{.timeout = 10s});
    asio::io_context context;
    std::vector<std::future<std::expected<HttpResponse, std::string>>> answers;
    for (std::size_t call = 0; call < kCrowd; ++call) {
        const auto url = server.base_url() + "/" + std::to_string(call);
        answers.push_back(asio::co_spawn(context, client.send(HttpRequest{.url = url}), asio::use_future));
    }
    context.run();

    for (std::size_t call = 0; call < kCrowd; ++call) {
        const auto answer = answers[call].get();
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(answer->body, "/" + std::to_string(call));
    }
    EXPECT_EQ(server.traffic().peak_open, kCrowd);
}

TEST(HttpClient, ACallStartedWhileOthersAreHeldEndsAtItsOwnLimit) {
    LoopbackHttpServer server;
    server.set_handler([](const test::RecordedRequest&) { return ScriptedResponse::never_answering(); });
    BackgroundLoop loop;
    auto client = std::make_unique<CurlHttpClient>();  // the held calls wait until the client goes
    std::vector<std::future<std::expected<HttpResponse, std::string>>> held;
    for (std::size_t call = 0; call < kCrowd; ++call) {
        held.push_back(loop.spawn(client->send(HttpRequest{.url = server.base_url() + "/held"})));
    }
    // All 8 held calls must be open before the late one starts; otherwise it might get through
    // merely because the client was not yet busy.
    ASSERT_TRUE(server.wait_for([](const Traffic& seen) { return seen.open == kCrowd; }));

    auto answer = loop.spawn(client->send(HttpRequest{.url = server.base_url() + "/late", .timeout = 200ms}));
    ASSERT_EQ(answer.wait_for(20s), std::future_status::ready);
    const auto late = answer.get();
    ASSERT_FALSE(late);
    EXPECT_THAT(late.error(), testing::HasSubstr("imeout"));
    // The ninth request reached the server, so the late call was really sent and did not spend its
    // 200ms queued behind the held ones.
    EXPECT_EQ(server.traffic().requests, kCrowd + 1);
    // A zero wait only polls: the status timeout means the call is still pending, so the late
    // call's limit ended no call but its own.
    for (auto& call : held) EXPECT_EQ(call.wait_for(0s), std::future_status::timeout);

    // The held calls have no time limit, so the client must go before get() is called on them, or
    // get() would block.
    client.reset();
    for (auto& call : held) EXPECT_FALSE(call.get());
}

TEST(HttpClient, CancellingACallClosesItsConnection) {
    LoopbackHttpServer server;
    server.set_handler([](const test::RecordedRequest&) { return ScriptedResponse::never_answering(); });
    BackgroundLoop loop;
    CurlHttpClient client;  // no time-out: only the cancellation can end the call
    auto answer = loop.spawn_cancellable(client.send(HttpRequest{.url = server.base_url() + "/hang"}));
    ASSERT_TRUE(server.wait_for([](const Traffic& seen) { return seen.requests == 1; }));

    loop.cancel();

    // Ending the coroutine is not enough: the server must also see the connection go, which shows
    // that the abandoned exchange is not left running in the background.
    EXPECT_TRUE(server.wait_for([](const Traffic& seen) { return seen.dropped_by_client == 1; }));
    ASSERT_EQ(answer.wait_for(20s), std::future_status::ready);
    const auto result = answer.get();
    ASSERT_FALSE(result);
    EXPECT_THAT(result.error(), testing::HasSubstr("cancelled"));
}

// A host whose name lookups never answer, as with a DNS server that keeps silent.
constexpr const char* kStalledHost = "service.stalled.test";

TEST(HttpClient, ClosingTheClientDoesNotWaitForAHostNameLookup) {
    test::StalledLookups stalled(kStalledHost);
    BackgroundLoop loop;
    auto client = std::make_unique<CurlHttpClient>();
    auto answer = loop.spawn(client->send(HttpRequest{.url = std::string("https://") + kStalledHost + "/"}));
    // Closing has to happen while the lookup is in progress, so the test waits until one lookup is
    // stuck.
    ASSERT_TRUE(stalled.wait_until_waiting(1));

    client->close();
    // The lookup is still counted as waiting after close() has returned, so close() did not sit it
    // out. The call must then end with "closed" although its lookup never finished.
    EXPECT_EQ(stalled.waiting(), 1u) << "closing waited for the lookup to end";
    ASSERT_EQ(answer.wait_for(20s), std::future_status::ready);
    const auto result = answer.get();
    ASSERT_FALSE(result);
    EXPECT_THAT(result.error(), testing::HasSubstr("closed"));
}

TEST(HttpClient, CancellingACallDuringItsLookupHoldsUpNoOtherCall) {
    test::StalledLookups stalled(kStalledHost);
    LoopbackHttpServer server;
    server.enqueue(ScriptedResponse{.body = "other"});
    BackgroundLoop loop;
    CurlHttpClient client;
    auto cancelled = loop.spawn_cancellable(client.send(HttpRequest{.url = std::string("https://") + kStalledHost + "/"}));
    ASSERT_TRUE(stalled.wait_until_waiting(1));

    // The cancellation comes before the second call is spawned, so it is aimed at the stalled call
    // alone. The second call goes to a numeric loopback address and needs no name lookup, so any
    // delay would come from the client still being tied up by the first.
    loop.cancel();
    auto other = loop.spawn(client.send(HttpRequest{.url = server.base_url() + "/other"}));
    ASSERT_EQ(other.wait_for(20s), std::future_status::ready);
    const auto answered = other.get();
    ASSERT_TRUE(answered) << answered.error();
    EXPECT_EQ(answered->body, "other");
    ASSERT_EQ(cancelled.wait_for(20s), std::future_status::ready);
    const auto ended = cancelled.get();
    ASSERT_FALSE(ended);
    EXPECT_THAT(ended.error(), testing::HasSubstr("cancelled"));
    EXPECT_EQ(stalled.waiting(), 1u) << "the cancellation waited for the lookup to end";
}

// One row of the method table. An empty content_length means the header must be absent, which
// differs from "0": a POST without a body announces zero bytes, while GET and DELETE announce
// nothing.
struct MethodCase {
    HttpMethod method;
    std::string body;
    const char* name;
    std::optional<std::string> content_length;

    friend void PrintTo(const MethodCase& c, std::ostream* os) { *os << c.name << " body=" << c.body.size(); }
};

class HttpMethodTest : public HttpClientFixture, public testing::WithParamInterface<MethodCase> {};

TEST_P(HttpMethodTest, SendsTheMethodBodyAndOnlyTheNamedHeaders) {
    const auto& param = GetParam();
    server.enqueue(ScriptedResponse{.status = 201, .body = "ok"});
    auto request = get("/api/conversations/3?x=1");
    request.method = param.method;
    request.body = param.body;
    // The empty value matters because libcurl takes a header given as a name and a colon with
    // nothing after it as an order to drop that header.
    request.headers = {{"Authorization", "Bearer t0k"}, {"X-Empty", ""}};
    const auto answer = exchange(client, std::move(request));
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->status, 201);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& seen = requests.front();
    EXPECT_EQ(seen.method, param.name);
    EXPECT_EQ(seen.target, "/api/conversations/3?x=1");
    EXPECT_EQ(seen.body, param.body);
    // The whole list is compared, order included, so a header that libcurl adds by itself, such as
    // Accept, fails the test. For the body {"a":1} the last expected entry is Content-Length 7.
    std::vector<std::pair<std::string, std::string>> expected{
        {"Host", "127.0.0.1:" + std::to_string(server.port())}, {"Authorization", "Bearer t0k"}, {"X-Empty", ""}};
    if (param.content_length) {
        expected.emplace_back("Content-Length", *param.content_length);
    }
    EXPECT_EQ(seen.headers, expected);
}

INSTANTIATE_TEST_SUITE_P(Methods, HttpMethodTest,
                         testing::Values(MethodCase{HttpMethod::Get, "", "GET", std::nullopt},
                                         MethodCase{HttpMethod::Post, "{\"a\":1}", "POST", "7"},
                                         MethodCase{HttpMethod::Post, "", "POST", "0"},
                                         MethodCase{HttpMethod::Put, "[1,2]", "PUT", "5"},
                                         MethodCase{HttpMethod::Patch, "x", "PATCH", "1"},
                                         MethodCase{HttpMethod::Delete, "", "DELETE", std::nullopt}));

TEST_F(HttpClientFixture, NamedContentTypeIsSentAsGiven) {
    server.enqueue(ScriptedResponse{.status = 200});
    auto request = get("/form");
    request.method = HttpMethod::Post;
    request.body = std::string(2048, 'a');  // large enough for libcurl to think of "Expect: 100-continue"
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    ASSERT_TRUE(exchange(client, std::move(request)));
    const auto seen = server.requests().at(0);
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.header("Expect"), std::nullopt);
    EXPECT_EQ(seen.header("Accept"), std::nullopt);
    EXPECT_EQ(seen.header("User-Agent"), std::nullopt);
    EXPECT_EQ(seen.body.size(), 2048u);
}

// A request the client must turn down by itself. An empty url means that the test fills in the
// running server's address, which is not known yet when the table is built.
struct RefusedCase {
    const char* name;
    HttpRequest request;

    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedRequestTest : public HttpClientFixture, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRequestTest, NothingReachesTheServer) {
    auto request = GetParam().request;
    // With a working address filled in, the header or body under test is the only reason left for
    // a refusal.
    if (request.url.empty()) {
        request.url = server.base_url() + "/x";
    }
    EXPECT_FALSE(exchange(client, std::move(request)));
    EXPECT_TRUE(server.requests().empty());
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedRequestTest,
    testing::Values(
        RefusedCase{"HeaderValueWithLineBreak", HttpRequest{.headers = {{"X-Note", "a\r\nAuthorization: stolen"}}}},
        RefusedCase{"HeaderNameWithSpace", HttpRequest{.headers = {{"X Note", "a"}}}},
        RefusedCase{"EmptyHeaderName", HttpRequest{.headers = {{"", "a"}}}},
        RefusedCase{"GetWithBody", HttpRequest{.body = "x"}},
        RefusedCase{"FileUrl", HttpRequest{.url = "file:///etc/hostname"}},
        RefusedCase{"NotAUrl", HttpRequest{.url = "::::"}}),
    [](const auto& info) { return info.param.name; });

// Covers a body one byte over the cap and a chunked one that never states its size. The chunked
// body is eight times the cap when the cap is a multiple of 64 KiB: a cap of 1 MiB would give 16 *
// 8 = 128 chunks, or 8 MiB. Both must end with the same text.
TEST(HttpClient, AnAnswerPastTheCapFailsOnceTheCapIsPassed) {
    const std::string cap_text = "the answer's body passed the cap of " + std::to_string(kAnswerBodyCap) + " bytes";
    const struct {
        const char* name;
        ScriptedResponse answer;
    } cases[] = {
        {"announced", ScriptedResponse{.body = std::string(kAnswerBodyCap + 1, 'x')}},
        {"unannounced", ScriptedResponse::chunked(std::string(64 * 1024, 'x'), kAnswerBodyCap / (64 * 1024) * 8)},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server;
        server.enqueue(c.answer);
        CurlHttpClient client(HttpClientSettings{.timeout = 20s});
        // Marks where the log ends before the exchange, so that the checks below read only what
        // this exchange added. It relies on the snapshot growing only at its end.
        const auto log_start = diag::diag_snapshot().size();

        const auto answer = exchange(client, HttpRequest{.url = server.base_url() + "/tones?keyword=private"});

        ASSERT_FALSE(answer) << c.name;
        EXPECT_EQ(answer.error(), cap_text) << c.name;
        // The client stopped reading: the rest of the body found no reader.
        EXPECT_TRUE(server.wait_for([](const Traffic& seen) { return seen.dropped_by_client == 1; })) << c.name;
        const std::string log = diag::diag_snapshot().substr(log_start);
        EXPECT_THAT(log, testing::HasSubstr("[http] answer of " + server.base_url() + "/tones stopped: " + cap_text))
            << c.name;
        // The logged address stops before the question mark, because a query can hold what the
        // user typed.
        EXPECT_THAT(log, testing::Not(testing::HasSubstr("private"))) << c.name;
    }
}

// The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999. A handler is used
// because both requests need the same answer.
TEST_F(HttpClientFixture, BodyLimitAdmitsAnAnswerOfThatSizeAndFailsALongerOne) {
    server.set_handler([](const test::RecordedRequest&) { return ScriptedResponse{.body = std::string(1000, 'x')}; });
    auto request = get("/package");
    request.max_body_bytes = 1000;
    EXPECT_TRUE(exchange(client, request));
    request.max_body_bytes = 999;
    EXPECT_FALSE(exchange(client, request));
}

}  // namespace
}  // namespace brindmoor::adapters
