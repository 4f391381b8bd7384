/*
 * Checks that ServiceTokenProvider has no token and renews nothing until wire gives it two
 * coroutine functions, and that token and renew answer from them afterwards. run drives each
 * awaitable to its end on a fresh io_context and returns its result.
 */
#include "core/service_token_provider.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

namespace brindmoor::core {
namespace {

namespace asio = boost::asio;

template <class T>
T run(asio::awaitable<T> task) {
    asio::io_context context;
    auto result = asio::co_spawn(context, std::move(task), asio::use_future);
    context.run();
    return result.get();
}

TEST(ServiceTokenProvider, HasNoTokenAndRenewsNothingUntilWired) {
    const ServiceTokenProvider provider;
    EXPECT_EQ(run(provider.token()), std::nullopt);
    EXPECT_FALSE(run(provider.renew()));
}

TEST(ServiceTokenProvider, AnswersFromTheSignInOnceWired) {
    ServiceTokenProvider provider;
    int renewals = 0;
    std::string current = "first";
    // The lambdas share current by reference: renew changes it and the next token call must return
    // the new value, so the provider may not hold on to an old one.
    provider.wire([&]() -> asio::awaitable<std::optional<std::string>> { co_return current; },
                  [&]() -> asio::awaitable<bool> {
                      ++renewals;
                      current = "second";
                      co_return true;
                  });
    EXPECT_EQ(run(provider.token()), "first");
    EXPECT_TRUE(run(provider.renew()));
    EXPECT_EQ(renewals, 1);
    EXPECT_EQ(run(provider.token()), "second");
}

}  // namespace
}  // namespace brindmoor::core
