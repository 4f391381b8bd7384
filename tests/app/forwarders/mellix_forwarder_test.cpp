/*
 * Checks that forward_mellix_state sends the assistant's state to the page when it changes, but
 * not when forwarding starts. The conversation is built on stubs that have no network and no
 * sign-in, so a submitted prompt still changes the state without a server.
 */
#include "app/forwarders/mellix_forwarder.hpp"

#include <gtest/gtest.h>

#include "mellix/timer_clock.hpp"
#include "recording_emitter.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::app {
namespace {

// The forwarder's tests make no exchange.
class NoNetwork final : public mellix::HttpPort {
  public:
    boost::asio::awaitable<std::expected<mellix::HttpResponse, mellix::HttpTransportError>> send(
        mellix::HttpRequest) override {
        co_return std::unexpected(mellix::HttpTransportError{"no network"});
    }
};

// Has no token and refuses renewal, which is what makes a prompt end in the session-expired
// message checked below.
class NoSignIn final : public mellix::AgentAuth {
  public:
    boost::asio::awaitable<std::optional<std::string>> current_token() override { co_return std::nullopt; }
    std::optional<std::string> current_user_id() override { return std::nullopt; }
    boost::asio::awaitable<bool> refresh_after_unauthorized() override { co_return false; }
};

TEST(MellixForwarder, EmitsEachChangeButNotTheStartingState) {
    runtime::testing::TestLoop loop;
    testing::RecordingEmitter events;
    auto port = std::make_shared<NoNetwork>();
    auto conversation = mellix::new_tone_assistant(
        mellix::AgentClient("http://127.0.0.1:9", port, std::make_shared<NoSignIn>(),
                            std::make_shared<mellix::TimerAssistantClock>(loop.timers())),
        std::make_shared<mellix::HistoryStore>("", port, std::make_shared<core::ServiceTokenProvider>()),
        loop.executor());
    forward_mellix_state(loop.executor(), events, conversation);
    // Lets the forwarder begin watching before the prompt is submitted; a starting state, if it
    // were sent, would show up here.
    loop.run_until_idle();
    EXPECT_TRUE(events.events().empty());

    conversation->submit("warm blues", std::nullopt, std::nullopt, "en");
    loop.run_until_idle();
    std::string expected;
    // Written once the loop is idle, so it is the final state. Only the last event is compared
    // with it, as states on the way there may have been sent too.
    mellix::write_tone_assistant_state(conversation->state_snapshot(), expected);
    ASSERT_FALSE(events.events().empty());
    EXPECT_EQ(events.events().back(), (testing::EmittedEvent{"mellix:state", expected}));
    EXPECT_NE(expected.find("Session expired. Please sign in again."), std::string::npos);
}

}  // namespace
}  // namespace brindmoor::app
