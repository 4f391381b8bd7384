// Turns against the loopback agent service through the real HTTP port, in virtual time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "mellix/conversation.hpp"
#include "mellix/timer_clock.hpp"
#include "support/mellix/assistant_rig.hpp"

namespace brindmoor::mellix {
namespace {

using namespace std::chrono_literals;
using test::answer;
using test::ScriptedResponse;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The tests compare these texts exactly with the last chat line, so a change to the wording shown
// to users has to be made here too.
constexpr std::string_view kTimedOut = "The assistant took too long to answer. Try again.";
constexpr std::string_view kUnavailable = "Mellix is temporarily unavailable. Try again later.";
constexpr std::string_view kFailed = "Something went wrong. Try again.";

// Builds a finished reply with one tone per name, each with the id "id-" plus its name. Commas go
// in before each entry but the first, so an empty list gives a valid empty array. Names and
// message are pasted in unescaped and must be plain text.
std::string presets_reply(std::vector<std::string> names, std::string message = "") {
    std::string presets;
    for (const std::string& name : names) {
        if (!presets.empty()) presets += ',';
        presets += R"({"description":"","json":{"sigpath":[{"active":true,"dspId":"Twin","params":[]}],)"
                   R"("meta":{"id":"id-)" + name + R"(","name":")" + name + R"(","description":"","version":"1","icon":""}}})";
    }
    return test::envelope("done", "preset_raw", R"({"message":")" + message + R"(","presets":[)" + presets + "]}");
}

// The listed polls are answered first, in order, and poll_default covers the ones after them. The
// counts are exact, so changing the polling interval or the deadline changes them.
struct PollCase {
    std::string name;
    std::vector<ScriptedResponse> polls;
    std::optional<ScriptedResponse> poll_default;
    std::size_t expected_polls;
    std::string last_line;
};

// A reply that stays pending is polled 59 times before the deadline, and a single 429 at the start
// leaves room for only 54. Three 500 replies in a row end the turn. In the case with a break there
// are also three, but the pending reply after the second restarts the count, so the fifth poll
// still delivers "Here". One unanswered poll is survived in the same way.
TEST(Turn, PollsAPendingAnswerUntilItIsReadyOrTheDeadline) {
    const PollCase cases[] = {
        {"processing forever", {}, answer(test::processing("r1")), 59, std::string(kTimedOut)},
        {"rate limited first", {answer("{}", 429)}, answer(test::processing("r1")), 54, std::string(kTimedOut)},
        {"three failures", {answer("", 500), answer("", 500), answer("", 500)}, std::nullopt, 3,
         std::string(kUnavailable)},
        {"failures with a break",
         {answer("", 500), answer("", 500), answer(test::processing("r1")), answer("", 500), answer(test::done_text("Here"))},
         std::nullopt, 5, "Here"},
        {"one unanswered poll", {ScriptedResponse::never_answering(), answer(test::done_text("Late"))}, std::nullopt, 2,
         "Late"},
    };
    for (const PollCase& poll_case : cases) {
        SCOPED_TRACE(poll_case.name);
        test::AssistantRig rig(300ms);
        // The first chat reply opens the session and the second answers the prompt with a pending
        // result, which is what starts the polling.
        rig.agent.script_chat(answer(test::session_opened("s1")));
        rig.agent.script_chat(answer(test::processing("r1")));
        for (const auto& poll : poll_case.polls) rig.agent.script_poll(poll);
        if (poll_case.poll_default) rig.agent.set_poll_default(*poll_case.poll_default);
        rig.submit("warm clean tone");
        EXPECT_EQ(rig.agent.polls().size(), poll_case.expected_polls);
        EXPECT_EQ(rig.lines().back(), poll_case.last_line);
        // One line is the prompt and the other the outcome, so failed polls along the way add
        // nothing to the chat.
        EXPECT_EQ(rig.lines().size(), 2u);
        EXPECT_FALSE(rig.state().is_generating);
    }
}

// Two prompts make three chat requests, because the first is preceded by an opening request with
// the input "Initial" and no session id. The prompt is trimmed, then joined by " ### " to the base
// tone, whose JSON is escaped as part of the string.
TEST(Turn, OpensTheSessionOnceAndSendsThePromptWithTheBaseTone) {
    test::AssistantRig rig;
    rig.agent.script_chat(answer(test::session_opened("sess-1")));
    rig.agent.script_chat(answer(presets_reply({"A", "B", "C"}, "Try these")));
    rig.agent.script_chat(answer(test::done_text("Second")));
    rig.submit("  bright funk  ");
    rig.submit("more mids");
    const auto chats = rig.agent.chats();
    ASSERT_EQ(chats.size(), 3u);
    EXPECT_THAT(chats[0].body, HasSubstr(R"("connected_pg_devices":[]},"user":{"user_id":"user-7","chat_input":"Initial"})"));
    EXPECT_THAT(chats[0].body, Not(HasSubstr("session_id")));
    EXPECT_THAT(chats[1].body, HasSubstr(R"("session_id":"sess-1")"));
    EXPECT_THAT(chats[1].body, HasSubstr(R"("chat_input":"bright funk ### {\"bpm\":120,\"meta\":{\"description\":\"\",\"icon\":\"icon.png\")"));
    EXPECT_THAT(chats[2].body, HasSubstr(R"("session_id":"sess-1")"));
    // The next prompt builds on the first of the proposed tones.
    EXPECT_THAT(chats[2].body, HasSubstr(R"(\"id\":\"id-A\",\"name\":\"A\")"));
    EXPECT_THAT(rig.lines(), ElementsAre("bright funk", "Try these", "tone A", "tone B", "tone C", "more mids", "Second"));
    // Message 0 is the prompt and 1 the text "Try these", so the first tone is at 2.
    const auto response = std::get<Response>(rig.state().messages[2].content);
    EXPECT_EQ(response.description, "");
    EXPECT_TRUE(response.suggestions.empty());
}

// "pt_BR.UTF-8" becomes "pt-BR": the encoding is dropped and the underscore turns into a hyphen.
// The loop covers the opening request as well as the prompt, as both carry the language and the
// device.
TEST(Turn, UsesTheLocaleAndTheConnectedAmp) {
    test::AssistantRig rig;
    rig.agent.script_chat(answer(test::session_opened("s")));
    rig.agent.script_chat(answer(test::done_text("ok")));
    rig.controller->submit("hello there", std::nullopt, "Durud Mini", "pt_BR.UTF-8");
    ASSERT_TRUE(rig.settle());
    for (const auto& chat : rig.agent.chats()) {
        EXPECT_THAT(chat.body, HasSubstr(R"("system_language":"pt-BR","client_version":"4.6.0","connected_pg_devices":["Durud Mini"])"));
    }
}

// The first 401 leads to a renewal and one repeat of the request. The second 401 ends the turn
// instead of renewing again, which keeps a token that is always refused from causing an endless
// loop.
TEST(Turn, ARefusedTokenIsRenewedOnceThenTheSessionHasExpired) {
    test::AssistantRig rig;
    rig.auth->renewals = {true};
    rig.agent.script_chat(answer("", 401));
    rig.agent.script_chat(answer("", 401));
    rig.submit("hello there");
    EXPECT_EQ(rig.agent.requests().size(), 2u);
    EXPECT_EQ(rig.lines().back(), "Session expired. Please sign in again.");
}

// Silence on the chat request itself ends the turn, unlike a single unanswered poll, which is
// followed by another.
TEST(Turn, AnUnansweredChatRequestFailsTheTurn) {
    test::AssistantRig rig(300ms);
    rig.agent.script_chat(answer(test::session_opened("s")));
    rig.agent.script_chat(ScriptedResponse::never_answering());
    rig.submit("hello there");
    EXPECT_EQ(rig.lines().back(), kFailed);
}

// The opening reply is well formed but names no session, so it counts as unreadable and nothing is
// remembered from it. The three requests are the failed opening, a second opening and the second
// prompt.
TEST(Turn, AnOpeningReplyWithoutSessionIsUnreadableAndTheNextPromptOpensAgain) {
    test::AssistantRig rig;
    rig.agent.script_chat(answer(test::done_text("no session")));
    rig.agent.script_chat(answer(test::session_opened("s2")));
    rig.agent.script_chat(answer(test::done_text("ok")));
    rig.submit("first try");
    EXPECT_EQ(rig.lines().back(), "The assistant sent something Brindmoor couldn't read. Try again.");
    rig.submit("second try");
    const auto chats = rig.agent.chats();
    ASSERT_EQ(chats.size(), 3u);
    EXPECT_THAT(chats[1].body, HasSubstr(R"("chat_input":"Initial")"));
    EXPECT_EQ(rig.lines().back(), "ok");
}

// The status is matched by exact case, so "Done" is treated as an unknown status, not as a
// finished reply. Its empty message is replaced by a general text, whereas "failed" shows the
// message it brought. A pending reply without a result id leaves nothing to poll for and counts as
// unreadable.
TEST(Turn, AnotherStatusShowsTheServicesMessage) {
    const std::pair<std::string, std::string> cases[] = {
        {test::envelope("failed", "text", R"({"message":"Try a guitar topic"})"), "Try a guitar topic"},
        {test::envelope("Done", "text", R"({"message":""})"),
         "The assistant couldn't handle that request. Try rephrasing it."},
        {test::envelope("processing", "text", R"({"message":"no id"})"),
         "The assistant sent something Brindmoor couldn't read. Try again."},
    };
    for (const auto& [reply, line] : cases) {
        test::AssistantRig rig;
        rig.agent.script_chat(answer(test::session_opened("s")));
        rig.agent.script_chat(answer(reply));
        rig.submit("hello there");
        EXPECT_EQ(rig.lines().back(), line) << reply;
    }
}

TEST(Turn, PollsCarryTheEncodedResultAndTheRepliesSession) {
    test::AssistantRig rig;
    rig.agent.script_chat(answer(test::session_opened("s1")));
    // The pending reply names a session of its own, "s 2", and the poll must use that one instead
    // of "s1" from the opening. Spaces and the slash are percent-encoded, because a raw value
    // would break the query.
    rig.agent.script_chat(answer(test::envelope("processing", "text", R"({"result_id":"a b/c","session_id":"s 2"})")));
    rig.agent.script_poll(answer(test::done_text("done")));
    rig.submit("hello there");
    ASSERT_EQ(rig.agent.polls().size(), 1u);
    EXPECT_EQ(rig.agent.polls()[0].target, "/v2/agent_hub/response?app_name=DURUD&result_id=a%20b%2Fc&session_id=s%202");
}

struct LengthCase {
    std::string prompt;
    std::vector<std::string> lines;
};

// Length is counted in characters after trimming. "é" takes two bytes, so the accepted prompt of
// 300 characters is 600 bytes long. Blank input leaves the chat untouched and notifies nobody,
// while a prompt of the wrong length is shown with the rejection under it.
TEST(Turn, PromptsAreCheckedByTheirCharacters) {
    std::string accented_300;
    for (int i = 0; i < 300; ++i) accented_300 += "é";
    const std::string accented_301 = accented_300 + "é";
    const std::string rejected = "Prompt must be between 2 and 300 characters.";
    const LengthCase cases[] = {
        {" \n\t ", {}},
        {" a ", {"a", rejected}},
        {accented_301, {accented_301, rejected}},
        {accented_300, {accented_300, "ok"}},
    };
    for (const auto& [prompt, lines] : cases) {
        test::AssistantRig rig;
        rig.agent.script_chat(answer(test::session_opened("s")));
        rig.agent.script_chat(answer(test::done_text("ok")));
        // Subscribing before the submit makes has_changed report what this prompt did.
        auto changes = rig.controller->subscribe();
        rig.submit(prompt);
        EXPECT_EQ(rig.lines(), lines);
        EXPECT_EQ(changes.has_changed(), !lines.empty());
        // A rejected prompt sends nothing, not even the request that opens the session.
        if (lines.size() == 2 && lines.back() == rejected) { EXPECT_TRUE(rig.agent.requests().empty()); }
    }
}

TEST(Turn, ASecondPromptWhileGeneratingIsIgnored) {
    test::AssistantRig rig;
    rig.agent.script_chat(answer(test::session_opened("s")));
    rig.agent.script_chat(answer(test::processing("r")));
    rig.agent.script_poll(answer(test::done_text("ok")));
    rig.controller->submit("first one", std::nullopt, std::nullopt, "en");
    // The second chat request is the prompt itself, after the opening, so at this point the turn
    // is waiting for its answer.
    ASSERT_TRUE(rig.drive([&] { return rig.agent.chats().size() == 2; }));
    // This subscription is taken in mid-turn, so a change seen right after the second submit would
    // have to come from that submit.
    auto changes = rig.controller->subscribe();
    rig.controller->submit("second one", std::nullopt, std::nullopt, "en");
    rig.loop.run_until_idle();
    EXPECT_FALSE(changes.has_changed());
    ASSERT_TRUE(rig.settle());
    EXPECT_THAT(rig.lines(), ElementsAre("first one", "ok"));
}

// Later polls are answered with 500, and three of those in a row would end the turn with an error
// line. The empty chat and the limit of two polls show that the abandoned turn stops early and
// writes nothing into the new chat.
TEST(Turn, ANewChatWhilePollingLeavesTheChatEmpty) {
    test::AssistantRig rig;
    rig.agent.script_chat(answer(test::session_opened("s")));
    rig.agent.script_chat(answer(test::processing("r")));
    rig.agent.set_poll_default(answer("", 500));
    rig.controller->submit("hello there", std::nullopt, std::nullopt, "en");
    ASSERT_TRUE(rig.drive([&] { return rig.agent.polls().size() == 1; }));
    rig.controller->new_chat();
    // Runs on until no timer is pending and no request is open, so that leftovers of the old turn
    // get their chance to touch the state.
    rig.drive([&] { return rig.loop.timers().pending_timers() == 0 && rig.port->in_flight() == 0; });
    const auto state = rig.state();
    EXPECT_TRUE(state.messages.empty());
    EXPECT_FALSE(state.is_generating);
    EXPECT_LE(rig.agent.polls().size(), 2u);
}

// A port that breaks in a way no exchange should.
class BrokenPort final : public HttpPort {
  public:
    boost::asio::awaitable<std::expected<HttpResponse, HttpTransportError>> send(HttpRequest) override {
        throw std::runtime_error("broken");
        // Never reached, but the co_return makes this function a coroutine. Without it the
        // exception would be thrown by the call itself and not while the result is awaited.
        co_return HttpResponse{};
    }
};

// An exception that is not one of the expected transport errors must still become an error line
// and reset is_generating, since a turn left generating would make the controller ignore later
// prompts. The parts are wired by hand because the port has to be the broken one.
TEST(Turn, AnUnexpectedFailureStillEndsTheTurn) {
    runtime::testing::TestLoop loop;
    auto port = std::make_shared<BrokenPort>();
    auto tokens = std::make_shared<core::ServiceTokenProvider>();
    AgentClient client("http://127.0.0.1:9", port, std::make_shared<test::FakeAgentAuth>(),
                       std::make_shared<TimerAssistantClock>(loop.timers()));
    auto controller = new_tone_assistant(std::move(client), std::make_shared<HistoryStore>("", port, tokens),
                                         loop.executor());
    controller->submit("hello there", std::nullopt, std::nullopt, "en");
    loop.run_until_idle();
    const auto state = controller->state_snapshot();
    ASSERT_EQ(state.messages.size(), 2u);
    EXPECT_EQ(std::get<Error>(state.messages[1].content).message, kFailed);
    EXPECT_FALSE(state.is_generating);
}

}  // namespace
}  // namespace brindmoor::mellix
