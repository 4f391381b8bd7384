// The assistant's commands through the command registry, on a real runtime, against the
// loopback agent and conversation services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "adapters/http/curl_http_client.hpp"
#include "adapters/mellix_http/mellix_http.hpp"
#include "command_fixture.hpp"
#include "mellix/conversation.hpp"
#include "mellix/timer_clock.hpp"
#include "support/mellix/assistant_rig.hpp"

namespace brindmoor::app::commands::testing {
namespace {

using test::answer;
using test::StoredConversation;
using ::testing::HasSubstr;

// Puts a real HTTP client and the real history and conversation objects in front of two fake
// services on the loopback. Commands reach the same `history` and `conversation` that the tests
// inspect, so a test can compare the answer, the controller's state and the requests that the
// services received. register_states() is not called, because these commands need neither the
// session nor the library.
class MellixCommandTest : public CommandFixture {
  protected:
    MellixCommandTest() {
        tokens->wire([]() -> boost::asio::awaitable<std::optional<std::string>> { co_return "web-token"; },
                     []() -> boost::asio::awaitable<bool> { co_return false; });
        auto port = std::make_shared<adapters::MellixHttp>(std::make_shared<adapters::CurlHttpClient>(),
                                                           std::chrono::seconds(5));
        // One HistoryStore is shared by the registry and the conversation controller. With two
        // separate ones, a command that changes the history would not be seen by the open chat.
        history = std::make_shared<mellix::HistoryStore>(conversations.base_url(), port, tokens);
        mellix::AgentClient client(agent.hub_url(), port, std::make_shared<test::FakeAgentAuth>(),
                                   std::make_shared<mellix::TimerAssistantClock>(runtime.timers()));
        conversation = mellix::new_tone_assistant(std::move(client), history, runtime.executor());
        states.manage(history);
        states.manage(conversation);
        // Most tests work on this conversation. It has two messages, which is the number the
        // duplicate test expects in the copy.
        conversations.add(42, StoredConversation{"Crunch", {{"m-1", "user", R"({"type":"prompt","text":"crunch"})"},
                                                            {"m-2", "assistant", R"({"type":"text","message":"ok"})"}}});
    }

    // Waits, with a deadline, until the open conversation satisfies `done`.
    bool wait_for_state(const std::function<bool(const mellix::ToneAssistantState&)>& done) {
        // A turn goes on in the runtime's threads after the command has answered, so its outcome
        // has to be polled for. The return value is false on a timeout, and the caller turns that
        // into a test failure.
        const auto give_up = std::chrono::steady_clock::now() + kAnswerDeadline;
        while (!done(conversation->state_snapshot())) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Counts the requests that write a conversation's content. Renames and deletions use PATCH and
    // DELETE and are not included.
    std::size_t saves() const {
        return conversations.requests_with("PUT").size() + conversations.requests_with("POST").size();
    }

    test::FakeAgentService agent;
    test::FakeConversationService conversations;
    std::shared_ptr<core::ServiceTokenProvider> tokens = std::make_shared<core::ServiceTokenProvider>();
    std::shared_ptr<mellix::HistoryStore> history;
    std::shared_ptr<mellix::ConversationController> conversation;
};

TEST_F(MellixCommandTest, StateRightAfterStartIsAnEmptyChatWithAGreeting) {
    const auto state = call("mellix_state");
    ASSERT_TRUE(state);
    // The greeting is one of several, so the answer cannot be compared as a whole: the fixed text
    // on both sides is checked and what remains is looked up among the greetings. This works only
    // while no greeting contains a character that JSON escapes.
    const std::string prefix = R"({"messages":[],"isGenerating":false,"welcomeMessage":")";
    const std::string suffix = R"(","serverConversationId":null})";
    ASSERT_TRUE(state->starts_with(prefix) && state->ends_with(suffix)) << *state;
    const std::string greeting = state->substr(prefix.size(), state->size() - prefix.size() - suffix.size());
    EXPECT_THAT(mellix::greetings(), ::testing::Contains(greeting));
}

TEST_F(MellixCommandTest, SubmitAnswersAtOnceAndTheTurnGoesOn) {
    // The answers have to be scripted before the submit, as the turn may reach the agent service
    // as soon as the command starts it.
    agent.script_chat(answer(test::session_opened("s")));
    agent.script_chat(answer(test::done_text("Here you go")));
    EXPECT_EQ(call("mellix_submit", R"({"prompt":"warm blues","ampPayload":null,"deviceName":null,"locale":"en-US"})"),
              shell::CommandResult("null"));
    // Two messages are the prompt and its reply. Checking the count alone could pass while the
    // turn is still being finished.
    EXPECT_TRUE(wait_for_state([](const auto& state) { return state.messages.size() == 2 && !state.is_generating; }));
    // Waited for separately, since the id comes from the conversation service and may arrive after
    // the turn has ended.
    EXPECT_TRUE(wait_for_state([](const auto& state) { return state.server_conversation_id.has_value(); }));
    // Leaving out ampPayload and deviceName is accepted just like passing null. Only the immediate
    // answer is checked here, so no agent reply is scripted for this turn.
    EXPECT_EQ(call("mellix_submit", R"({"prompt":"x","locale":"en-US"})"), shell::CommandResult("null"));
}

TEST_F(MellixCommandTest, ArgumentsAreCheckedBeforeAnythingHappens) {
    // The id must be a whole number; 4.5 is refused instead of being rounded.
    EXPECT_EQ(call("mellix_open_conversation", R"({"id":4.5})"),
              rejected("invalid args `id` for command `mellix_open_conversation`: invalid type: floating point `4.5`, "
                       "expected i64"));
    EXPECT_EQ(call("mellix_submit", R"({"prompt":"hi","ampPayload":{"meta":{"id":"","name":"","description":"",)"
                                    R"("version":"","icon":""}},"deviceName":null,"locale":"en"})"),
              rejected("invalid args `ampPayload` for command `mellix_submit`: missing field `sigpath`"));
    // Neither service was contacted and the prompt did not enter the chat, so the whole argument
    // object is checked before the command does any work.
    EXPECT_TRUE(conversations.requests().empty());
    EXPECT_TRUE(agent.requests().empty());
    EXPECT_TRUE(conversation->state_snapshot().messages.empty());
}

TEST_F(MellixCommandTest, OpeningAndLeavingAConversationWritesNothingBack) {
    EXPECT_EQ(call("mellix_open_conversation", R"({"id":42})"), shell::CommandResult("null"));
    // Read without waiting: unlike a submit, opening a conversation answers only once it has been
    // loaded.
    EXPECT_EQ(conversation->state_snapshot().server_conversation_id, 42);
    // Flushing has nothing to write here, because opening a conversation does not count as a
    // change to it.
    EXPECT_EQ(call("mellix_flush"), shell::CommandResult("null"));
    EXPECT_EQ(call("mellix_new_chat"), shell::CommandResult("null"));
    EXPECT_EQ(call("mellix_open_conversation", R"({"id":42})"), shell::CommandResult("null"));
    EXPECT_EQ(saves(), 0u);
    // The conversation was opened twice but fetched once, so the second open is served without
    // asking the service again.
    EXPECT_EQ(conversations.requests_with("GET").size(), 1u);
    EXPECT_THAT(*call("mellix_state"), HasSubstr(R"("serverConversationId":42})"));
}

TEST_F(MellixCommandTest, StateCarriesLargeIdsAndOptions) {
    // 8589934592 is 2 to the power of 33, so an id cut down to 32 bits on the way would come back
    // as 0.
    conversations.add(8589934592, StoredConversation{"Big", {{"o-1", "assistant",
                                                             R"({"type":"options","message":"Pick","options":)"
                                                             R"([{"label":"L","next_prompt":"N","title":"T"}]})"}}});
    ASSERT_EQ(call("mellix_open_conversation", R"({"id":8589934592})"), shell::CommandResult("null"));
    const auto state = call("mellix_state");
    // The stored message spells the key next_prompt, while the state given to the page spells it
    // nextPrompt.
    EXPECT_THAT(*state, HasSubstr(R"("options":[{"label":"L","nextPrompt":"N","title":"T"}])"));
    EXPECT_THAT(*state, HasSubstr(R"("serverConversationId":8589934592})"));
}

TEST_F(MellixCommandTest, ListAnswersTheSummariesInTheServicesOrder) {
    conversations.add(7, StoredConversation{"Seven", {}});
    // Conversation 7 was added after 42 but is expected first. Both carry the same times, so the
    // times do not explain the order.
    EXPECT_EQ(call("mellix_list_conversations"),
              shell::CommandResult(R"([{"id":7,"title":"Seven","createdAt":"2026-01-02T03:04:05Z","updatedAt":"2026-01-03T03:04:05Z"},)"
                                   R"({"id":42,"title":"Crunch","createdAt":"2026-01-02T03:04:05Z","updatedAt":"2026-01-03T03:04:05Z"}])"));
}

// One failing call: the command with its arguments, the HTTP method whose next response is
// replaced, the status it gets, and the sentence the command must answer.
struct FailureCase {
    std::string command;
    std::string args;
    std::string method;
    unsigned status;
    std::string text;
};

TEST_F(MellixCommandTest, FailuresAnswerOneOfThreeSentences) {
    // The same status can lead to different sentences: a 404 means a missing conversation for a
    // rename or a deletion, but a failed load for the list. A 204 on a deletion also counts as a
    // failure, although it is in the success range.
    const FailureCase cases[] = {
        {"mellix_list_conversations", "{}", "GET", 404, "Failed to load conversation. Try again."},
        {"mellix_list_conversations", "{}", "GET", 401, "Session expired. Please restart the app."},
        {"mellix_rename_conversation", R"({"id":42,"title":"x"})", "PATCH", 404, "Conversation not found."},
        {"mellix_delete_conversation", R"({"id":42})", "DELETE", 404, "Conversation not found."},
        {"mellix_delete_conversation", R"({"id":42})", "DELETE", 204, "Failed to load conversation. Try again."},
        {"mellix_open_conversation", R"({"id":42})", "GET", 500, "Failed to load conversation. Try again."},
        {"mellix_duplicate_conversation", R"({"id":42,"title":"x"})", "POST", 500, "Failed to load conversation. Try again."},
    };
    for (const auto& [command, args, method, status, text] : cases) {
        conversations.respond_next(method, answer("{}", status));
        // The 401 is scripted twice so that a second attempt after the first refusal would be
        // refused as well.
        if (status == 401) conversations.respond_next(method, answer("{}", status));
        EXPECT_EQ(call(command, args), rejected(text)) << command << " " << status;
    }
    // Nothing is scripted here: the service itself does not know id 5, and opening it then gives
    // the not-found sentence.
    EXPECT_EQ(call("mellix_open_conversation", R"({"id":5})"), rejected("Conversation not found."));
}

TEST_F(MellixCommandTest, RenameTrimsAndDuplicateAppendsCopy) {
    EXPECT_EQ(call("mellix_rename_conversation", R"({"id":42,"title":"  Heavy  "})"), shell::CommandResult("null"));
    EXPECT_EQ(conversations.find(42)->title, "Heavy");
    EXPECT_EQ(call("mellix_duplicate_conversation", R"({"id":42,"title":"Heavy"})"), shell::CommandResult("null"));
    // 1000 is the id that the fake service gives to the new conversation. The assertion comes
    // first because the lines below dereference the result.
    ASSERT_TRUE(conversations.find(1000));
    EXPECT_EQ(conversations.find(1000)->title, "Heavy Copy");
    // The copy carries the messages as well as the title.
    EXPECT_EQ(conversations.find(1000)->messages.size(), 2u);
}

TEST_F(MellixCommandTest, DeletingTheOpenConversationClearsTheChat) {
    ASSERT_EQ(call("mellix_open_conversation", R"({"id":42})"), shell::CommandResult("null"));
    EXPECT_EQ(call("mellix_delete_conversation", R"({"id":42})"), shell::CommandResult("null"));
    // The conversation must disappear from both places. If the chat kept its id, a later save
    // could still refer to a conversation that the service no longer has.
    const auto state = conversation->state_snapshot();
    EXPECT_TRUE(state.messages.empty());
    EXPECT_FALSE(state.server_conversation_id);
    EXPECT_FALSE(conversations.find(42));
}

}  // namespace
}  // namespace brindmoor::app::commands::testing
