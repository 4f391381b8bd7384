/*
 * Joins the assistant to two fake services and drives it from the calling thread. The agent client
 * and the history store share one CountingPort, so its count covers the exchanges of both.
 * drive_until() uses that count to choose between waiting in real time for the network and moving
 * virtual time on. submit() and settle() are built on that loop, and lines() then reads the
 * outcome from a state snapshot.
 */
#include "support/mellix/assistant_rig.hpp"

#include <cstdlib>

#include "adapters/http/curl_http_client.hpp"
#include "adapters/mellix_http/mellix_http.hpp"
#include "mellix/timer_clock.hpp"

namespace brindmoor::test {
namespace {

// Loopback exchanges must never be routed through a proxy that the environment names.
[[maybe_unused]] const bool loopback_without_proxy = ::setenv("no_proxy", "127.0.0.1,localhost", 1) == 0;

// A Response named "Warm" reads as "tone Warm". Kinds not named here fall to the last branch, so a
// new kind without a `message` fails to compile.
std::string line_text(const mellix::ChatContent& content) {
    return std::visit(
        [](const auto& kind) -> std::string {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, mellix::Prompt> || std::is_same_v<Kind, mellix::Text>) {
                return kind.text;
            } else if constexpr (std::is_same_v<Kind, mellix::Response>) {
                return "tone " + kind.payload.meta.name;
            } else {
                return kind.message;
            }
        },
        content);
}

}  // namespace

boost::asio::awaitable<std::expected<mellix::HttpResponse, mellix::HttpTransportError>> CountingPort::send(
    mellix::HttpRequest request) {
    ++in_flight_;
    auto answer = co_await inner_->send(std::move(request));
    // Lowered before the caller resumes with the answer, so code that runs on the answer no longer
    // sees its own exchange as under way.
    --in_flight_;
    co_return answer;
}

boost::asio::awaitable<std::optional<std::string>> FakeAgentAuth::current_token() {
    co_return token;
}

boost::asio::awaitable<bool> FakeAgentAuth::refresh_after_unauthorized() {
    // With renewals {true, false} the first call answers true and sets "token-2", the second
    // answers false, and later calls are past the end and answer false too, though renewals_asked
    // still counts them.
    const bool renewed = static_cast<std::size_t>(renewals_asked) < renewals.size() && renewals[renewals_asked];
    ++renewals_asked;
    if (renewed) token = "token-2";
    co_return renewed;
}

bool drive_until(runtime::testing::TestLoop& loop, const CountingPort& port, const std::function<bool()>& done,
                 std::chrono::milliseconds real_limit) {
    const auto give_up = std::chrono::steady_clock::now() + real_limit;
    for (;;) {
        loop.run_until_idle();
        // Tested before the time limit, so a condition that came to hold in the last round still
        // counts.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > give_up) return false;
        // Virtual time stands still while an exchange is under way; otherwise the assistant's
        // timers could run out before a real answer arrives. A virtual wait of 3 s takes three
        // rounds.
        if (port.in_flight() == 0 && loop.timers().pending_timers() > 0) {
            loop.advance(std::chrono::seconds(1));
            continue;
        }
        // An io_context that ran out of work is stopped, and run_one_for() would return at once
        // without restart(). The 20 ms bound brings the loop back to check done() and the limit.
        loop.context().restart();
        loop.context().run_one_for(std::chrono::milliseconds(20));
    }
}

AssistantRig::AssistantRig(std::chrono::milliseconds exchange_limit) {
    port = std::make_shared<CountingPort>(std::make_shared<adapters::MellixHttp>(
        std::make_shared<adapters::CurlHttpClient>(), exchange_limit));
    tokens->wire([]() -> boost::asio::awaitable<std::optional<std::string>> { co_return "web-token"; },
                 []() -> boost::asio::awaitable<bool> { co_return false; });
    history = std::make_shared<mellix::HistoryStore>(conversations.base_url(), port, tokens);
    mellix::AgentClient client(agent.hub_url(), port, auth, std::make_shared<mellix::TimerAssistantClock>(loop.timers()));
    controller = mellix::new_tone_assistant(std::move(client), history, loop.executor());
}

void AssistantRig::submit(std::string prompt) {
    controller->submit(std::move(prompt), std::nullopt, std::nullopt, "en_US.UTF-8");
    settle();
}

bool AssistantRig::settle() {
    return drive([this] { return !state().is_generating && port->in_flight() == 0; });
}

std::vector<std::string> AssistantRig::lines() const {
    std::vector<std::string> texts;
    for (const mellix::ChatMessage& message : state().messages) texts.push_back(line_text(message.content));
    return texts;
}

}  // namespace brindmoor::test
