/*
 * Checks that chat messages get fresh ids, that a welcome text comes from the known greetings, and
 * that chat state is written as JSON with an exact key order. The JSON tests build a state by
 * hand, pass it through one helper and compare the whole string, so a renamed, moved or dropped
 * key fails them. No service or event loop takes part.
 */
#include "mellix/model.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace brindmoor::mellix {
namespace {

using testing::Contains;

// Both messages have the same role and text, so the differing ids show that an id is not derived
// from content. In the pattern the third group must start with 4, the UUID version, and the fourth
// with 8, 9, a or b, the variant.
TEST(ChatMessage, IdsAreFreshVersionFourUuids) {
    const auto first = new_chat_message(Role::User, Prompt{"a"});
    const auto second = new_chat_message(Role::User, Prompt{"a"});
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(first.id, uuid)) << first.id;
    EXPECT_TRUE(std::regex_match(second.id, uuid)) << second.id;
    EXPECT_NE(first.id, second.id);
}

TEST(Greeting, IsOneOfTheFive) {
    EXPECT_EQ(greetings().size(), 5u);
    EXPECT_THAT(greetings(), Contains(pick_greeting()));
}

// The writer fills a string passed by reference; starting from an empty one keeps the comparisons
// exact.
std::string state_json(const ToneAssistantState& state) {
    std::string out;
    write_tone_assistant_state(state, out);
    return out;
}

// An absent conversation id is written as null and its key stays in place.
TEST(StateJson, EmptyChatWithoutId) {
    EXPECT_EQ(state_json({.server_conversation_id = std::nullopt, .messages = {}, .welcome_message = "Hi",
                          .is_generating = false}),
              R"({"messages":[],"isGenerating":false,"welcomeMessage":"Hi","serverConversationId":null})");
}

TEST(StateJson, EveryKindInItsKeyOrder) {
    durud::DurudTonePayload tone;
    tone.meta = {.name = "n", .icon = "i", .description = "d", .version = "v", .id = "x"};
    // The id 8589934592 is 2 to the power 33, so it would not survive being narrowed to 32 bits.
    const ToneAssistantState state{
        .server_conversation_id = 8589934592,
        .messages = {{.id = "1", .role = Role::User, .content = Prompt{"p"}},
                     {.id = "2", .role = Role::Assistant, .content = Text{"t"}},
                     {.id = "3", .role = Role::Assistant,
                      .content = Options{"m", {{.label = "L", .title = "T", .next_prompt = "N"}}}},
                     {.id = "4", .role = Role::Assistant, .content = Response{"", tone, {}}},
                     {.id = "5", .role = Role::Assistant, .content = Error{"e"}}},
        .welcome_message = "W",
        .is_generating = true};
    // Options are written as label, nextPrompt, title, which differs from the order of the
    // initialisers above. Absent tone numbers come out as null, and empty lists as [].
    EXPECT_EQ(state_json(state),
              R"({"messages":[{"id":"1","role":"user","content":{"kind":"prompt","text":"p"}},)"
              R"({"id":"2","role":"assistant","content":{"kind":"text","text":"t"}},)"
              R"({"id":"3","role":"assistant","content":{"kind":"options","message":"m",)"
              R"("options":[{"label":"L","nextPrompt":"N","title":"T"}]}},)"
              R"({"id":"4","role":"assistant","content":{"kind":"response","description":"","payload":)"
              R"({"bpm":null,"loudness":null,"extraGain":null,"sigpath":[],)"
              R"("meta":{"name":"n","icon":"i","description":"d","version":"v","id":"x"}},"suggestions":[]}},)"
              R"({"id":"5","role":"assistant","content":{"kind":"error","message":"e"}}],)"
              R"("isGenerating":true,"welcomeMessage":"W","serverConversationId":8589934592})");
}

}  // namespace
}  // namespace brindmoor::mellix
