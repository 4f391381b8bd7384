/*
 * Checks that send_and_collect returns an HTTP response even when its status is an error, and
 * turns a transport failure into nullopt; the method names are checked too. ScriptedExchange
 * stands in for the network: it records the URL and hands back one fixed answer. collect drives
 * the coroutine to its end on a local io_context.
 */
#include "core/http_exchange.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <gtest/gtest.h>

namespace brindmoor::core {
namespace {

namespace asio = boost::asio;

class ScriptedExchange final : public HttpExchange {
public:
    explicit ScriptedExchange(std::expected<HttpResponse, std::string> answer) : answer_(std::move(answer)) {}

    asio::awaitable<std::expected<HttpResponse, std::string>> send(HttpRequest request) override {
        sent_url = request.url;
        co_return answer_;
    }

    std::string sent_url;

private:
    std::expected<HttpResponse, std::string> answer_;
};

std::optional<HttpResponse> collect(ScriptedExchange& exchange) {
    asio::io_context context;
    auto result = asio::co_spawn(context, send_and_collect(exchange, HttpRequest{.url = "https://x.example.com/a"}),
                                 asio::use_future);
    // run returns once the spawned coroutine has finished, so get does not block; an exception
    // from the coroutine would come out of get.
    context.run();
    return result.get();
}

TEST(SendAndCollect, ErrorStatusIsAnAnswer) {
    ScriptedExchange exchange(HttpResponse{404, "not here"});
    const auto answer = collect(exchange);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    EXPECT_EQ(answer->body, "not here");
    EXPECT_EQ(exchange.sent_url, "https://x.example.com/a");
}

TEST(SendAndCollect, FailureIsNoAnswer) {
    // The error text is lost on the way: the caller sees only that there is no answer.
    ScriptedExchange exchange(std::unexpected(std::string("connection refused")));
    EXPECT_EQ(collect(exchange), std::nullopt);
}

TEST(HttpMethodName, NamesEveryMethod) {
    EXPECT_EQ(http_method_name(HttpMethod::Get), "GET");
    EXPECT_EQ(http_method_name(HttpMethod::Post), "POST");
    EXPECT_EQ(http_method_name(HttpMethod::Put), "PUT");
    EXPECT_EQ(http_method_name(HttpMethod::Patch), "PATCH");
    EXPECT_EQ(http_method_name(HttpMethod::Delete), "DELETE");
}

}  // namespace
}  // namespace brindmoor::core
