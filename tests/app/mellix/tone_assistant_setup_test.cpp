/*
 * Covers the parts from which the tone assistant is put together: the adapter that gives the agent
 * client its credentials, the hub address, and start_tone_assistant, which registers the history
 * and the conversation and begins forwarding state to the page. The coroutines run on a test loop,
 * and a stub takes the place of the network.
 */
#include "app/mellix/tone_assistant_setup.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../forwarders/recording_emitter.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::app {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

// Runs a coroutine on the loop and returns its result. An awaitable can be moved but not copied,
// so the lambda is mutable and hands it over once. The task must be finished when the loop goes
// idle, since value() is read right after.
template <class T>
T run(runtime::testing::TestLoop& loop, boost::asio::awaitable<T> task) {
    auto result = loop.spawn([task = std::move(task)]() mutable { return std::move(task); });
    loop.run_until_idle();
    return result->value();
}

TEST(PgAgentAuth, WithoutASignInThereAreNoCredentials) {
    runtime::testing::TestLoop loop;
    // The provider is not wired and the user id function is empty, so each question has to be
    // answered without a source to ask.
    PgAgentAuth auth(std::make_shared<core::ServiceTokenProvider>(), {});
    EXPECT_EQ(run(loop, auth.current_token()), std::nullopt);
    EXPECT_EQ(auth.current_user_id(), std::nullopt);
    EXPECT_FALSE(run(loop, auth.refresh_after_unauthorized()));
}

TEST(PgAgentAuth, PassesOnTheSignInsTokenRenewalAndUserId) {
    runtime::testing::TestLoop loop;
    auto tokens = std::make_shared<core::ServiceTokenProvider>();
    int renewals = 0;
    tokens->wire([]() -> boost::asio::awaitable<std::optional<std::string>> { co_return "pg-token"; },
                 [&renewals]() -> boost::asio::awaitable<bool> {
                     ++renewals;
                     co_return true;
                 });
    PgAgentAuth auth(tokens, [] { return std::optional<std::string>("user-1"); });
    EXPECT_EQ(run(loop, auth.current_token()), "pg-token");
    EXPECT_EQ(auth.current_user_id(), "user-1");
    EXPECT_TRUE(run(loop, auth.refresh_after_unauthorized()));
    // A count of exactly 1 also shows that reading the token and the user id did not cause a
    // renewal.
    EXPECT_EQ(renewals, 1);
}

TEST(AgentHubUrl, IsTheHubUnderAnHttpsOrigin) {
    EXPECT_THAT(agent_hub_url(), StartsWith("https://"));
    EXPECT_THAT(agent_hub_url(), EndsWith("/v2/agent_hub"));
}

// Answers each request with a transport error, so the example addresses used below are not
// contacted.
class NoNetwork final : public mellix::HttpPort {
  public:
    boost::asio::awaitable<std::expected<mellix::HttpResponse, mellix::HttpTransportError>> send(
        mellix::HttpRequest) override {
        co_return std::unexpected(mellix::HttpTransportError{"no network"});
    }
};

TEST(StartToneAssistant, RegistersHistoryAndConversationAndStaysQuietAtStart) {
    runtime::testing::TestLoop loop;
    shell::StateRegistry states;
    testing::RecordingEmitter events;
    auto conversation = start_tone_assistant(states, events,
                                             {.runtime = loop.executor(),
                                              .timers = loop.timers(),
                                              .http = std::make_shared<NoNetwork>(),
                                              .service_tokens = std::make_shared<core::ServiceTokenProvider>(),
                                              .user_id = {},
                                              .web_service_base_url = "https://web.example/",
                                              .agent_hub_url = "https://agent.example/v2/agent_hub"});
    loop.run_until_idle();
    // Compares pointers: the registry must hold the very conversation that was returned, not a
    // second one.
    EXPECT_EQ(states.try_get<mellix::ConversationController>(), conversation);
    ASSERT_TRUE(states.try_get<mellix::HistoryStore>());
    // The base address given above ends in a slash, and the joined path must still have just one
    // there.
    EXPECT_EQ(states.try_get<mellix::HistoryStore>()->base_url(), "https://web.example/api/conversations");
    // The loop has already run, so an event for the starting state would have arrived by now.
    EXPECT_TRUE(events.events().empty());
    // Signed out: the prompt is answered with the sign-in line, and that change is forwarded.
    conversation->submit("warm blues", std::nullopt, std::nullopt, "en");
    loop.run_until_idle();
    ASSERT_FALSE(events.events().empty());
    EXPECT_EQ(events.events().back().event, "mellix:state");
    EXPECT_NE(events.events().back().payload.find("Session expired. Please sign in again."), std::string::npos);
}

}  // namespace
}  // namespace brindmoor::app
