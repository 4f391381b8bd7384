/*
 * Checks how chat messages become the JSON kept by the conversation service and how that JSON
 * becomes messages again. Writing goes from content to a JSON string, which is then nested as a
 * string inside a list of entries. Reading is stricter: it yields no message when the role, the
 * kind or a needed field does not fit. The last tests cover the service's own replies, namely the
 * list, the detail and the save response.
 */
#include "mellix/history_format.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

namespace brindmoor::mellix {
namespace {

using testing::ElementsAre;

// Fills tempo, loudness, icon, description and version on purpose, because the stored form leaves
// them out and the tests below must see them disappear. The NaN covers a value that JSON cannot
// hold.
durud::DurudTonePayload proposed_tone() {
    durud::DurudTonePayload tone;
    tone.bpm = 90.0f;
    tone.loudness = -3.0f;
    tone.sigpath.push_back({.active = true,
                            .dspId = "Twin",
                            .params = {{0, 1.0f}, {1, std::numeric_limits<float>::quiet_NaN()}, {2, 0.3f}}});
    tone.meta = {.name = "Glassy", .icon = "amp.png", .description = "meta text", .version = "2", .id = "T-1"};
    return tone;
}

TEST(StoredContent, WritesEachKindWithTypeFirst) {
    // Key order is part of the expected text: the type leads, and the keys of an option are sorted
    // whatever the order of its fields. Floats are written with the fewest digits that identify
    // them, so 0.3f is 0.3, and NaN becomes null.
    const std::pair<ChatContent, std::string> cases[] = {
        {Prompt{"hi \"there\""}, R"({"type":"prompt","text":"hi \"there\""})"},
        {Text{"Sure"}, R"({"type":"text","message":"Sure"})"},
        {Options{"Pick", {{.label = "L", .title = "T", .next_prompt = "N"}}},
         R"({"type":"options","message":"Pick","options":[{"label":"L","next_prompt":"N","title":"T"}]})"},
        {Response{"desc", proposed_tone(), {"more gain"}},
         R"({"type":"response","id":"T-1","description":"desc","name":"Glassy","suggestions":["more gain"],)"
         R"("sigpath":[{"active":true,"dspId":"Twin","params":[{"index":0,"value":1.0},{"index":1,"value":null},)"
         R"({"index":2,"value":0.3}]}]})"},
        {Error{"Oops"}, R"({"type":"error","message":"Oops"})"},
    };
    for (const auto& [content, expected] : cases) EXPECT_EQ(write_stored_content(content), expected);
}

// Ids are compared and stored in lower case, so AB-1 and ab-1 are one message and the first wins.
// Positions count only the kept entries: the third message gets position 1, not 2.
TEST(StoredEntries, KeepEachIdOnceWithPositionsWithoutGaps) {
    const std::vector<ChatMessage> messages{
        {.id = "AB-1", .role = Role::User, .content = Prompt{"one"}},
        {.id = "ab-1", .role = Role::Assistant, .content = Text{"dup"}},
        {.id = "c-2", .role = Role::Assistant, .content = Text{"two"}},
    };
    const auto entries = to_stored_entries(messages);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, "ab-1");
    EXPECT_EQ(entries[0].role, "user");
    EXPECT_EQ(entries[1].position, 1u);
    std::string json;
    append_stored_entries_json(entries, json);
    EXPECT_EQ(json, R"([{"content":"{\"type\":\"prompt\",\"text\":\"one\"}","id":"ab-1","position":0,"role":"user"},)"
                    R"({"content":"{\"type\":\"text\",\"message\":\"two\"}","id":"c-2","position":1,"role":"assistant"}])");
    // No entries must still give a valid JSON array, not an empty text.
    std::string empty;
    append_stored_entries_json({}, empty);
    EXPECT_EQ(empty, "[]");
}

TEST(StoredMessage, ResponseComesBackWithOnlyWhatWasKept) {
    const auto message =
        stored_to_chat_message("ID-9", "assistant", write_stored_content(Response{"d", proposed_tone(), {"s"}}));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->id, "id-9");
    EXPECT_EQ(message->role, Role::Assistant);
    const auto& response = std::get<Response>(message->content);
    EXPECT_EQ(response.description, "d");
    EXPECT_THAT(response.suggestions, ElementsAre("s"));
    const durud::DurudTonePayload& tone = response.payload;
    // Only the name and the id were stored. The icon and the version come back as fixed defaults,
    // and the description stays empty here because the stored one belongs to the response itself.
    EXPECT_EQ(tone.meta, (durud::Meta{.name = "Glassy", .icon = "icon.png", .description = "", .version = "0.7", .id = "T-1"}));
    EXPECT_FALSE(tone.bpm);
    EXPECT_FALSE(tone.loudness);
    EXPECT_FALSE(tone.extraGain);
    // The NaN was stored as null, and null reads as 0, so the parameter keeps its place in the
    // list.
    EXPECT_THAT(tone.sigpath.front().params,
                ElementsAre(durud::Param{0, 1.0f}, durud::Param{1, 0.0f}, durud::Param{2, 0.3f}));
}

// The stored response has no id, so reading makes up a random version 4 UUID in capitals. Reading
// the same content twice gives two ids, so such an id cannot serve to recognise a tone later.
TEST(StoredMessage, ResponseWithoutIdGetsANewUpperCaseIdEachTime) {
    const std::string content =
        R"({"type":"response","description":"","name":"n","suggestions":[],"sigpath":[{"active":true,"dspId":"A","params":[{"index":1,"value":true}]}]})";
    const auto first = stored_to_chat_message("a", "assistant", content);
    const auto second = stored_to_chat_message("a", "assistant", content);
    ASSERT_TRUE(first && second);
    const std::string id = std::get<Response>(first->content).payload.meta.id;
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << id;
    EXPECT_NE(id, std::get<Response>(second->content).payload.meta.id);
    // A parameter stored as true counts as 1.
    EXPECT_EQ(std::get<Response>(first->content).payload.sigpath.front().params.front().value, 1.0f);
}

struct ShownCase {
    std::string role;
    std::string content;
    std::optional<std::string> shown;  // the text of the line, none when left out
};

// Reduces a message to one comparable string. Prompt and Text share a text field, a Response is
// reduced to a fixed word, and the last branch serves Options and Error, which both have a
// message.
std::optional<std::string> shown_text(const std::optional<ChatMessage>& message) {
    if (!message) return std::nullopt;
    return std::visit(
        [](const auto& kind) -> std::string {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, Prompt> || std::is_same_v<Kind, Text>) {
                return kind.text;
            } else if constexpr (std::is_same_v<Kind, Response>) {
                return "tone";
            } else {
                return kind.message;
            }
        },
        message->content);
}

TEST(StoredMessage, ShowsOnlyWhatTheChatCanShow) {
    // A prompt counts only from the user and the other kinds only from the assistant, with the
    // role matched in exact case. An error without a usable message still shows a default text,
    // whereas a text without one is left out. One option without next_prompt drops the whole
    // message, and so does an index of 1.0, since an index must be a JSON integer.
    const ShownCase cases[] = {
        {"user", R"({"type":"prompt","text":"warm clean"})", "warm clean"},
        {"assistant", R"({"type":"text","message":"ok"})", "ok"},
        {"assistant", R"({"type":"rejection","whatever":1})",
         "I can only help with guitar tones. Try describing a sound or style."},
        {"assistant", R"({"type":"error"})", "Unknown error"},
        {"assistant", R"({"type":"error","message":null})", "Unknown error"},
        {"assistant", R"({"type":"error","message":7})", "Unknown error"},
        {"assistant", R"({"type":"error","message":"bad"})", "bad"},
        {"assistant", R"({"type":"options","message":"m","options":[]})", "m"},
        {"assistant", R"({"type":"text"})", std::nullopt},
        {"assistant", R"({"type":"options","message":"m","options":[{"label":"a","title":"b"}]})", std::nullopt},
        {"assistant", R"({"type":"response","description":"","name":"n","suggestions":[],)"
                      R"("sigpath":[{"active":true,"dspId":"A","params":[{"index":1.0,"value":1}]}]})",
         std::nullopt},
        {"assistant", R"({"type":"prompt","text":"x"})", std::nullopt},
        {"assistant", R"({"type":"thinking"})", std::nullopt},
        {"user", R"({"type":"text","message":"x"})", std::nullopt},
        {"User", R"({"type":"prompt","text":"x"})", std::nullopt},
        {"system", R"({"type":"text","message":"x"})", std::nullopt},
        {"assistant", "not json", std::nullopt},
        {"assistant", R"({"type":5})", std::nullopt},
    };
    for (const auto& [role, content, shown] : cases) {
        EXPECT_EQ(shown_text(stored_to_chat_message("id", role, content)), shown) << role << " " << content;
    }
}

// A list is taken from the conversations key or from an array holding exactly one array. Summaries
// directly in the outer array are refused, and so are two inner arrays. A null snippet is fine.
TEST(ConversationList, ReadsTheObjectAndTheNestedArrayButNotABareArray) {
    const std::string summary = R"({"id":5,"title":"T","snippet":null,"created_at":"c","updated_at":"u"})";
    const auto from_object = read_conversation_list(R"({"conversations":[)" + summary + R"(],"total":1})");
    ASSERT_TRUE(from_object);
    EXPECT_EQ(from_object->front().id, 5);
    EXPECT_EQ(from_object->front().created_at, "c");
    EXPECT_TRUE(read_conversation_list("[[" + summary + "]]"));
    for (const std::string& body : {"[" + summary + "]", std::string("{}"), std::string("[[],[]]"),
                                   std::string(R"({"conversations":[{"id":5,"title":"T","created_at":"c"}]})")}) {
        EXPECT_FALSE(read_conversation_list(body)) << body;
    }
}

// Unlike the stored entries, the kept message retains its id as received: A stays a capital while
// the later a is dropped.
TEST(ConversationDetail, DedupeKeepsTheFirstOfEachIdInAnyCase) {
    auto detail = read_conversation_detail(
        R"({"id":3,"title":"T","messages":[{"id":"A","role":"user","content":"x"},)"
        R"({"id":"a","role":"user","content":"y","rating":2},{"id":"b","role":"assistant","content":"z"}]})");
    ASSERT_TRUE(detail);
    dedupe_detail_messages(*detail);
    ASSERT_EQ(detail->messages.size(), 2u);
    EXPECT_EQ(detail->messages[0].id, "A");
    EXPECT_EQ(detail->messages[1].id, "b");
    EXPECT_FALSE(read_conversation_detail(R"({"id":3,"title":"T"})"));
    // The number is 2^53 + 1, which a double cannot hold, so this fails if ids are ever read
    // through floating point.
    EXPECT_EQ(read_save_response(R"({"id":9007199254740993})"), 9007199254740993);
    EXPECT_FALSE(read_save_response(R"({"id":"9"})"));
}

}  // namespace
}  // namespace brindmoor::mellix
