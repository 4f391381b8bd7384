/*
 * Checks the JSON messages of tone sharing: which share ids are accepted, how responses are read,
 * and how shares and requests are written. Reading allows object and array forms and unknown keys,
 * but refuses missing or duplicate fields and trailing text. Expected payloads go through the same
 * reader and serializer as the code under test, so the tests pin the structure around a payload
 * and not its own formatting.
 */
#include "app/sharing/share_messages.hpp"

#include <gtest/gtest.h>

#include "durud/codec/tone_json_writer.hpp"

namespace brindmoor::app {
namespace {

constexpr std::string_view kPayload =
    R"({"sigpath":[{"active":true,"dspId":"Twin","params":[{"index":0,"value":0.5}]}],)"
    R"("meta":{"name":"Clean","icon":"","description":"","version":"1","id":"m"}})";

std::string written_payload() {
    auto share = read_share_response(R"({"name":"n","tones":[{"name":"a","payload":)" + std::string(kPayload) + "}]}");
    // ASSERT_TRUE needs a function that returns void, so EXPECT_TRUE is used here.
    EXPECT_TRUE(share.has_value());
    std::string out;
    durud::serialize_tone_payload(share->tones.at(0).payload, out);
    return out;
}

TEST(ShareId, OneToThirtyTwoAsciiLettersAndDigits) {
    EXPECT_TRUE(is_valid_share_id("a"));
    EXPECT_TRUE(is_valid_share_id("AbcXYZ019"));
    // 32 is the longest length accepted; the list below has the empty string and 33 characters,
    // just outside the range on both sides.
    EXPECT_TRUE(is_valid_share_id(std::string(32, 'z')));
    // The id becomes part of a request path, where "/", "?" and ".." have a meaning of their own.
    // The é is a letter but not ASCII.
    for (const std::string& id : {std::string(), std::string(33, 'z'), std::string("a-b"), std::string("a_b"),
                                 std::string("a b"), std::string("caf\xC3\xA9"), std::string("../x"),
                                 std::string("a/b"), std::string("a?b")}) {
        EXPECT_FALSE(is_valid_share_id(id)) << id;
    }
}

TEST(ReadShareResponse, ObjectAndArrayFormsWithExtraKeysAndPayloadKeysDropped) {
    // substr(1) drops the opening brace, so the unknown key joins the payload's own object.
    const std::string payload_with_extra = R"({"unknown":1,)" + std::string(kPayload).substr(1);
    // The object form has extra keys and puts payload before name. The array form goes by
    // position: name and tones, then name and payload within a tone.
    const std::string texts[] = {
        R"({"x":[1],"name":"Live","tones":[{"payload":)" + payload_with_extra + R"(,"name":"a","y":2}]} )",
        R"(["Live",[["a",)" + payload_with_extra + R"(]]])",
    };
    for (const auto& text : texts) {
        const auto share = read_share_response(text);
        ASSERT_TRUE(share.has_value()) << text << ": " << share.error().message();
        EXPECT_EQ(write_share_response(*share),
                  R"({"name":"Live","tones":[{"name":"a","payload":)" + written_payload() + "}]}");
    }
}

TEST(ReadShareResponse, RefusesWhatIsNotAStoredShare) {
    // "not json" starts like null and so fails as a literal, while "<html>" can't begin a value at
    // all.
    const struct {
        std::string text;
        const char* error_start;
    } cases[] = {
        {R"({"tones":[]})", "missing field `name`"},
        {R"({"name":"a"})", "missing field `tones`"},
        {R"({"name":"a","name":"b","tones":[]})", "duplicate field `name`"},
        {R"({"name":"a","tones":[]} x)", "trailing characters"},
        {"not json", "invalid literal"},
        {"<html>", "expected value"},
        {"", "unexpected end of input"},
        {R"({"name":"a","tones":[{"name":"t"}]})", "missing field `payload`"},
    };
    for (const auto& c : cases) {
        const auto share = read_share_response(c.text);
        ASSERT_FALSE(share.has_value()) << c.text;
        EXPECT_TRUE(share.error().message().starts_with(c.error_start)) << c.text << " gave " << share.error().message();
    }
    // A share without tones is readable here; fetch_shared_tone is what refuses it.
    const auto empty = read_share_response(R"({"name":"a","tones":[]})");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->tones.empty());
}

TEST(WriteShareRequest, IdNameAndTonesInOrderCompact) {
    auto share = read_share_response(R"({"name":"n","tones":[{"name":"a","payload":)" + std::string(kPayload) + "}]}");
    ASSERT_TRUE(share.has_value());
    // The name passed in is written, not the "n" of the share the tones came from, and its quotes
    // are escaped.
    EXPECT_EQ(write_share_request("abc", "My \"set\"", share->tones),
              R"({"id":"abc","name":"My \"set\"","tones":[{"name":"a","payload":)" + written_payload() + "}]}");
}

TEST(ReadDebugLogResponse, TheIdFromObjectOrArray) {
    EXPECT_EQ(read_debug_log_response(R"({"id":"abc","x":1})"), "abc");
    EXPECT_EQ(read_debug_log_response(R"( ["abc"] )"), "abc");
    // In turn: a number as id, empty text, a duplicate key, trailing text, and an object and an
    // array without an id.
    for (const char* text : {R"({"id":1})", "", R"({"id":"a","id":"b"})", R"({"id":"a"}x)", R"({})", "[]"}) {
        EXPECT_FALSE(read_debug_log_response(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace brindmoor::app
