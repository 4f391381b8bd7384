// Saving, reopening, copying and deleting conversations against the loopback services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "json/text_reader.hpp"
#include "mellix/conversation.hpp"
#include "support/mellix/assistant_rig.hpp"

namespace brindmoor::mellix {
namespace {

using test::answer;
using test::StoredConversation;
using test::StoredMessage;
using testing::ElementsAre;
using testing::IsEmpty;

// Builds a stored tone whose id is "id-" plus the name, so "first" can later be recognised as
// "id-first". The name is pasted in without escaping and must not contain quotes or backslashes.
std::string response_content(std::string name) {
    return R"({"type":"response","id":"id-)" + name + R"(","description":"d","name":")" + name +
           R"(","suggestions":["s"],"sigpath":[{"active":true,"dspId":"Twin","params":[{"index":0,"value":1.0}]}]})";
}

std::string text_content(std::string message) {
    return R"({"type":"text","message":")" + message + R"("})";
}

// The constructor queues the reply that opens the agent session, because the first accepted prompt
// sends an opening request before its own. A test therefore scripts just the replies to its
// prompts, in the order they are submitted.
struct SavingFixture : testing::Test {
    test::AssistantRig rig;

    SavingFixture() { rig.agent.script_chat(answer(test::session_opened("s"))); }

    // One turn answered with a text.
    void answered_turn(std::string prompt, std::string reply = "ok") {
        rig.agent.script_chat(answer(test::done_text(reply)));
        rig.submit(std::move(prompt));
    }
    // One turn answered with a text, leaving its save under way.
    void answered_turn_while_saving(std::string prompt) {
        // The reply has to be queued before the prompt is submitted, or the request would find no
        // answer scripted for it.
        rig.agent.script_chat(answer(test::done_text("ok")));
        const std::size_t before = rig.lines().size();
        rig.controller->submit(std::move(prompt), std::nullopt, std::nullopt, "en");
        // Waits for two new lines, the prompt and its reply, and for generation to end. It does
        // not wait for the save, so a request held by the conversation service can stay open while
        // the test goes on.
        ASSERT_TRUE(rig.drive([&] { return rig.lines().size() == before + 2 && !rig.state().is_generating; }));
    }
    std::expected<void, HistoryError> open(std::int64_t id) {
        return rig.run([&] { return rig.controller->open_conversation(id); });
    }
    void flush() {
        rig.run([&]() -> boost::asio::awaitable<bool> {
            co_await rig.controller->flush();
            co_return true;
        });
    }
    // Creations arrive as POST and updates as PUT, so the sum counts each write of a conversation
    // whichever way it was sent.
    std::size_t saves() const {
        return rig.conversations.requests_with("PUT").size() + rig.conversations.requests_with("POST").size();
    }
};

// The title is the first prompt cut to 50 characters, not bytes: 60 "é" take 120 bytes in UTF-8,
// and the expected title keeps 50 of them, or 100 bytes. A cut by bytes would give a shorter title
// or split a character. The second turn then updates the same id, leaving two prompts and two
// replies stored.
TEST_F(SavingFixture, TheFirstAnswerCreatesTheConversationAndLaterOnesUpdateIt) {
    std::string prompt;
    for (int i = 0; i < 60; ++i) prompt += "é";
    answered_turn(prompt);
    ASSERT_EQ(rig.conversations.requests_with("POST").size(), 1u);
    const auto id = rig.state().server_conversation_id;
    ASSERT_TRUE(id);
    std::string title;
    for (int i = 0; i < 50; ++i) title += "é";
    EXPECT_EQ(rig.conversations.find(*id)->title, title);
    answered_turn("second prompt");
    const auto puts = rig.conversations.requests_with("PUT");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].target, "/api/conversations/" + std::to_string(*id));
    EXPECT_EQ(rig.conversations.find(*id)->messages.size(), 4u);
}

// "x" is refused for its length before any request, so the session opening is still queued for
// "hello there", whose own request then gets the 500. With no answer in the chat, even an explicit
// flush writes nothing.
TEST_F(SavingFixture, AChatOfPromptsAndErrorsIsNeverSaved) {
    rig.submit("x");
    rig.agent.script_chat(answer("", 500));
    rig.submit("hello there");
    flush();
    EXPECT_EQ(saves(), 0u);
    EXPECT_FALSE(rig.state().server_conversation_id);
}

// Once a conversation exists, failed turns belong to it too, but they wait for a flush. The count
// goes from two messages to four after the refused prompt and to six after the 500, while the
// number of saves stays at one until flush writes all six.
TEST_F(SavingFixture, LeavingAfterFailedTurnsSavesTheirPromptsAndErrors) {
    answered_turn("first prompt");
    const auto id = rig.state().server_conversation_id;
    ASSERT_TRUE(id);
    rig.submit("x");  // refused as too short
    rig.agent.script_chat(answer("", 500));
    rig.submit("second prompt");
    ASSERT_EQ(rig.state().messages.size(), 6u);
    EXPECT_EQ(saves(), 1u) << "a failed turn starts no save of its own";
    flush();
    EXPECT_EQ(rig.conversations.find(*id)->messages.size(), 6u);
}

// Saves of one chat do not overlap. The POST is held while two more turns finish, and after its
// release a single PUT carries all six messages instead of one PUT per turn. That update has to
// wait for the POST, since the id it addresses comes from the reply.
TEST_F(SavingFixture, TurnsEndingDuringASaveMakeOneMorePass) {
    rig.conversations.hold_next("POST");
    answered_turn_while_saving("first prompt");
    ASSERT_TRUE(rig.conversations.wait_until_held());
    answered_turn_while_saving("second prompt");
    answered_turn_while_saving("third prompt");
    rig.conversations.release();
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.conversations.requests_with("POST").size(), 1u);
    EXPECT_EQ(rig.conversations.requests_with("PUT").size(), 1u);
    EXPECT_EQ(rig.conversations.find(*rig.state().server_conversation_id)->messages.size(), 6u);
}

TEST_F(SavingFixture, AConversationGoneFromTheServiceIsCreatedAgain) {
    answered_turn("first prompt");
    const auto first_id = rig.state().server_conversation_id;
    // A 404 on the update means the id is no longer known to the service. The same save then falls
    // back to a POST with the whole chat, so the first turn is not lost and the state takes over
    // the new id.
    rig.conversations.respond_next("PUT", answer("", 404));
    answered_turn("second prompt");
    ASSERT_EQ(rig.conversations.requests_with("POST").size(), 2u);
    const auto second_id = rig.state().server_conversation_id;
    ASSERT_TRUE(second_id);
    EXPECT_NE(second_id, first_id);
    EXPECT_EQ(rig.conversations.find(*second_id)->messages.size(), 4u);
}

TEST_F(SavingFixture, ASaveWhoseTokenComesAfterItsAccountEndedSendsNothing) {
    // The account ends while the save waits for its token, which is then the next account's.
    rig.tokens->wire(
        [this]() -> boost::asio::awaitable<std::optional<std::string>> {
            // Forgetting the account before the token is returned makes the save resume with a
            // token that belongs to somebody else. It must notice the change after the wait; a
            // check made before asking for the token would pass and send the old chat to the new
            // account.
            rig.controller->forget_account();
            co_return "next-account-token";
        },
        []() -> boost::asio::awaitable<bool> { co_return false; });
    answered_turn("first user's prompt");
    EXPECT_THAT(rig.conversations.requests(), IsEmpty());
    EXPECT_THAT(rig.lines(), IsEmpty());
}

// Stores conversation 42 with eight messages, of which six can be shown: the one with a blank id
// and the one of unknown type "thinking" are left out. The text before "first" separates the last
// three tones from "early", which makes them a proposal of their own.
struct OpenFixture : SavingFixture {
    OpenFixture() {
        rig.conversations.add(42, StoredConversation{"Crunch ideas",
                                                     {{"P-1", "user", R"({"type":"prompt","text":"crunch"})"},
                                                      {" ", "assistant", text_content("blank id")},
                                                      {"A-1", "assistant", R"({"type":"thinking"})"},
                                                      {"A-2", "assistant", response_content("early")},
                                                      {"A-3", "assistant", text_content("Here are three")},
                                                      {"A-4", "assistant", response_content("first")},
                                                      {"A-5", "assistant", response_content("second")},
                                                      {"A-6", "assistant", response_content("third")}}});
    }
};

TEST_F(OpenFixture, ShowsWhatCanBeShownAndBuildsOnTheFirstToneOfTheLastProposal) {
    ASSERT_TRUE(open(42));
    EXPECT_THAT(rig.lines(), ElementsAre("crunch", "tone early", "Here are three", "tone first", "tone second",
                                         "tone third"));
    const auto state = rig.state();
    EXPECT_EQ(state.server_conversation_id, 42);
    // The stored id "P-1" is shown in lower case.
    EXPECT_EQ(state.messages[0].id, "p-1");
    EXPECT_THAT(greetings(), testing::Contains(state.welcome_message));
    rig.agent.script_chat(answer(test::done_text("next")));
    rig.submit("more of that");
    // Entry 0 is the session opening, so entry 1 is the prompt. Its base tone is "first", neither
    // "early" from the older proposal nor "third", the latest tone. The quotes are escaped because
    // the tone travels as text inside the chat input.
    EXPECT_THAT(rig.agent.chats().at(1).body, testing::HasSubstr(R"(\"id\":\"id-first\")"));
}

// Opening a conversation must not mark it as changed. A write here would replace the eight stored
// messages with the six shown ones and lose the two that cannot be displayed.
TEST_F(OpenFixture, LeavingAnUnchangedConversationWritesNothingBack) {
    ASSERT_TRUE(open(42));
    flush();
    // Flushes again and starts a new chat within one coroutine, the sequence for leaving a
    // conversation.
    rig.run([&]() -> boost::asio::awaitable<bool> {
        co_await rig.controller->flush();
        rig.controller->new_chat();
        co_return true;
    });
    ASSERT_TRUE(open(42));
    EXPECT_EQ(saves(), 0u);
    EXPECT_EQ(rig.conversations.find(42)->messages.size(), 8u);
    // A second open is answered from the store's copy.
    EXPECT_EQ(rig.conversations.requests_with("GET").size(), 1u);
}

TEST_F(OpenFixture, ANewTurnOnAReopenedConversationSavesTheChatAsShown) {
    ASSERT_TRUE(open(42));
    answered_turn("one more");
    ASSERT_EQ(rig.conversations.requests_with("PUT").size(), 1u);
    // Six shown messages plus the new prompt and reply make eight, the same number as before the
    // turn. The count alone would not reveal a save, so the PUT is checked first.
    EXPECT_EQ(rig.conversations.find(42)->messages.size(), 8u);
    EXPECT_FALSE(rig.conversations.requests_with("POST").size());
}

// Chat B is still waiting for the id from its POST when conversation 42 is opened. The late reply
// must be credited to chat B, otherwise the next save of 42 would go to the wrong conversation.
// Two stored conversations at the end show that B was still created.
TEST_F(OpenFixture, OpeningDuringAnotherSaveNeverTakesItsId) {
    rig.conversations.hold_next("POST");
    answered_turn_while_saving("chat B");
    ASSERT_TRUE(rig.conversations.wait_until_held());
    auto opened = rig.loop.spawn([&] { return rig.controller->open_conversation(42); });
    // Lets the open run as far as it can while the POST is held, so that the two really overlap
    // before the release.
    rig.loop.run_until_idle();
    rig.conversations.release();
    // Waits for the port as well as for the open, because the save may still have a request under
    // way when the open is done.
    ASSERT_TRUE(rig.drive([&] { return opened->done() && rig.port->in_flight() == 0; }));
    EXPECT_EQ(rig.state().server_conversation_id, 42);
    EXPECT_EQ(rig.lines().front(), "crunch");
    EXPECT_EQ(rig.conversations.size(), 2u);
}

// The id was never stored, so the load fails with NotFound, and the chat on screen is kept instead
// of being cleared in advance.
TEST_F(OpenFixture, AFailedOpenLeavesTheChat) {
    answered_turn("current chat");
    EXPECT_EQ(open(404404).error(), HistoryError::NotFound);
    EXPECT_EQ(rig.lines().front(), "current chat");
}

// The chat is cleared even though the service answers the deletion with 500, so clearing does not
// depend on the outcome. Since 42 still exists there, it can be opened again. Deleting
// conversation 7, which is not the open one, then leaves the chat and its id alone.
TEST_F(OpenFixture, DeletingTheOpenConversationClearsTheChatFirst) {
    ASSERT_TRUE(open(42));
    rig.conversations.respond_next("DELETE", answer("", 500));
    EXPECT_EQ(rig.run([&] { return rig.controller->delete_conversation(42); }).error(), HistoryError::Other);
    EXPECT_THAT(rig.lines(), IsEmpty());
    EXPECT_FALSE(rig.state().server_conversation_id);

    ASSERT_TRUE(open(42));
    rig.conversations.add(7, StoredConversation{"Other", {}});
    EXPECT_TRUE(rig.run([&] { return rig.controller->delete_conversation(7); }));
    EXPECT_EQ(rig.state().server_conversation_id, 42);
    EXPECT_FALSE(rig.conversations.find(7));
}

TEST_F(OpenFixture, AConversationLoadedAsItsAccountEndsIsNotShown) {
    rig.conversations.hold_next("GET");
    auto opened = rig.loop.spawn([&] { return rig.controller->open_conversation(42); });
    // The GET has to be under way before the account is forgotten; otherwise the open would start
    // after the change and the test would not cover a reply that arrives late.
    rig.loop.run_until_idle();
    ASSERT_TRUE(rig.conversations.wait_until_held());
    rig.controller->forget_account();
    rig.conversations.release();
    ASSERT_TRUE(rig.drive([&] { return opened->done() && rig.port->in_flight() == 0; }));
    EXPECT_THAT(rig.lines(), IsEmpty());
    EXPECT_FALSE(rig.state().server_conversation_id);
}

// The copy has a title ending in " Copy" and seven of the eight messages. Each gets a new UUID,
// which also gives the message with the blank id a usable one. The original keeps all eight, and
// copying an unknown conversation fails with NotFound before anything is created.
TEST_F(OpenFixture, DuplicatingCopiesTheShownMessagesUnderNewIds) {
    ASSERT_TRUE(rig.run([&] { return duplicate_conversation(*rig.history, 42, "Crunch ideas"); }));
    ASSERT_EQ(rig.conversations.size(), 2u);
    // The test expects the loopback service to give the first conversation created through it the
    // id 1000.
    const auto copy = rig.conversations.find(1000);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->title, "Crunch ideas Copy");
    ASSERT_EQ(copy->messages.size(), 7u);  // the blank id is copied too, the unknown kind is not
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const StoredMessage& message : copy->messages) EXPECT_TRUE(std::regex_match(message.id, uuid)) << message.id;
    EXPECT_EQ(rig.conversations.find(42)->messages.size(), 8u);
    EXPECT_EQ(rig.run([&] { return duplicate_conversation(*rig.history, 9, "x"); }).error(), HistoryError::NotFound);
    EXPECT_EQ(rig.conversations.size(), 2u);
}

}  // namespace
}  // namespace brindmoor::mellix
