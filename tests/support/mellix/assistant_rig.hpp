#pragma once

// The assistant on a test loop in virtual time, talking through the real HTTP port to the
// fake agent and conversation services: every request really crosses loopback, every
// wait of the assistant is virtual.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/service_token_provider.hpp"
#include "mellix/conversation.hpp"
#include "mellix/port.hpp"
#include "runtime/clock.hpp"
#include "support/mellix/fake_agent_service.hpp"
#include "support/mellix/fake_conversation_service.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::test {

// Counts the exchanges under way, so a driver knows whether an answer is still to come.
class CountingPort final : public mellix::HttpPort {
  public:
    explicit CountingPort(std::shared_ptr<mellix::HttpPort> inner) : inner_(std::move(inner)) {}

    boost::asio::awaitable<std::expected<mellix::HttpResponse, mellix::HttpTransportError>> send(
        mellix::HttpRequest request) override;

    int in_flight() const { return in_flight_.load(); }

  private:
    std::shared_ptr<mellix::HttpPort> inner_;
    std::atomic<int> in_flight_{0};
};

// Credentials as a signed-in user has them; renewals answer from a script.
class FakeAgentAuth final : public mellix::AgentAuth {
  public:
    boost::asio::awaitable<std::optional<std::string>> current_token() override;
    std::optional<std::string> current_user_id() override { return user_id; }
    boost::asio::awaitable<bool> refresh_after_unauthorized() override;

    std::optional<std::string> token = "token-1";
    std::optional<std::string> user_id = "user-7";
    // What each renewal answers; a renewal that answers true moves to "token-2".
    std::vector<bool> renewals;
    int renewals_asked = 0;
};

// Runs `loop` until `done()` holds, for at most `real_limit` of real time: ready handlers
// run, answers from the network are awaited, and when nothing else can happen the virtual
// clock moves on by one second. Answers whether `done()` came to hold.
bool drive_until(runtime::testing::TestLoop& loop, const CountingPort& port, const std::function<bool()>& done,
                 std::chrono::milliseconds real_limit = std::chrono::seconds(20));

struct AssistantRig {
    // `exchange_limit` bounds each exchange of the HTTP port (in real time).
    explicit AssistantRig(std::chrono::milliseconds exchange_limit = std::chrono::seconds(5));

    // Submits and drives until the turn has ended and every save settled.
    void submit(std::string prompt);
    // Drives until no turn is generating and no request is under way.
    bool settle();
    bool drive(const std::function<bool()>& done) { return drive_until(loop, *port, done); }

    // Runs a coroutine function on the loop to its end and answers its value (throws when
    // it did not end in time).
    template <class F>
    auto run(F task) {
        auto result = loop.spawn(std::move(task));
        drive([&] { return result->done(); });
        return std::move(result->value());
    }

    mellix::ToneAssistantState state() const { return controller->state_snapshot(); }
    // The text of every line: the prompt, text, options message, error or tone name.
    std::vector<std::string> lines() const;

    runtime::testing::TestLoop loop;
    FakeAgentService agent;
    FakeConversationService conversations;
    std::shared_ptr<FakeAgentAuth> auth = std::make_shared<FakeAgentAuth>();
    std::shared_ptr<core::ServiceTokenProvider> tokens = std::make_shared<core::ServiceTokenProvider>();
    std::shared_ptr<CountingPort> port;
    std::shared_ptr<mellix::HistoryStore> history;
    std::shared_ptr<mellix::ConversationController> controller;
};

}  // namespace brindmoor::test
