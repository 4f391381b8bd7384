/*
 * Checks the reader for tone payloads in library JSON, which is lenient about parameter values and
 * strict about nearly everything else. Texts go through read_library_payload_text, and one test
 * uses the adapter on a reader in the middle of a larger document. Value and error rules are
 * tables of JSON snippets placed into a minimal valid tone, so one thing differs per case. The
 * later tests write a tone with serialize_tone_payload, read it back through
 * read_tonevault_payload to see blank texts filled from the cloud fields, and check the trimming
 * of Unicode white space.
 */
#include "durud/protocol/lenient_tone_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "../codec/printers.hpp"
#include "durud/codec/text_trim.hpp"
#include "durud/codec/tone_json_writer.hpp"

namespace brindmoor::durud {
namespace {

using ::brindmoor::durud::PrintTo;

// A complete meta member without the closing brace of the tone, so that a test can put it last and
// add "}" itself. It works by joining adjacent string literals.
#define META R"("meta":{"name":"","icon":"","description":"","version":"","id":""})"
// The argument must be a string literal, as it is joined to its neighbours at compile time; it
// becomes the content of the params array.
#define TONE_WITH(params) R"({"sigpath":[{"active":true,"dspId":"x","params":[)" params R"(]}],)" META "}"

std::string without_position(const std::string& message) {
    // Searches from the end, so the same words quoted from the input earlier in a message would
    // not cut it short.
    const auto at = message.rfind(" at line ");
    return at == std::string::npos ? message : message.substr(0, at);
}

TEST(LenientToneReader, ReadsAMinimalTone) {
    const auto tone = read_library_payload_text(R"({"sigpath":[],)" META "}");
    ASSERT_TRUE(tone.has_value()) << tone.error().message();
    // Equality with a default payload shows that absent optional fields stay unset.
    EXPECT_EQ(*tone, DurudTonePayload{});
}

struct ValueCase {
    const char* name;
    std::string_view json;
    float value;
};

// Any JSON type is accepted as a parameter value: numbers are narrowed to float, true is 1, and
// false, null, strings, arrays and objects are 0. A string is not parsed, so "0.7" in quotes gives
// 0, not 0.7.
class ValueRule : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueRule, TurnsAnyJsonIntoANumber) {
    // The snippet is known only at run time, so the text is built with std::string here instead of
    // with TONE_WITH.
    const std::string text =
        std::string(R"({"sigpath":[{"active":true,"dspId":"x","params":[{"index":1,"value":)") +
        std::string(GetParam().json) + "}]}]," META "}";
    const auto tone = read_library_payload_text(text);
    ASSERT_TRUE(tone.has_value()) << tone.error().message();
    const float value = tone->sigpath[0].params[0].value;
    if (std::isinf(GetParam().value)) {
        EXPECT_EQ(value, GetParam().value);
    } else {
        // Comparing bits tells -0.0 from 0.0, which == treats as equal; the "tiny_negative" case
        // depends on it.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(GetParam().value));
    }
}

// 1e39 fits a double but exceeds the largest float, about 3.4e38, and becomes infinity. 1e-46 lies
// below half of the smallest float above zero, about 1.4e-45, and becomes zero with its sign kept.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueRule,
    ::testing::Values(ValueCase{"true", "true", 1.0f}, ValueCase{"false", "false", 0.0f},
                      ValueCase{"null", "null", 0.0f}, ValueCase{"string", R"("0.7")", 0.0f},
                      ValueCase{"array", "[]", 0.0f}, ValueCase{"object", "{}", 0.0f},
                      ValueCase{"nested", R"([{"a":1}])", 0.0f}, ValueCase{"number", "0.7", 0.7f},
                      ValueCase{"integer", "5", 5.0f}, ValueCase{"negative", "-3", -3.0f},
                      ValueCase{"huge", "1e39", std::numeric_limits<float>::infinity()},
                      ValueCase{"huge_negative", "-1e39", -std::numeric_limits<float>::infinity()},
                      ValueCase{"tiny", "1e-46", 0.0f}, ValueCase{"tiny_negative", "-1e-46", -0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    std::string_view text;
    std::string_view error;
};

class LenientErrors : public ::testing::TestWithParam<ErrorCase> {};

// The position is cut off before the texts are compared and then checked for separately, so the
// table need not hold line and column numbers.
TEST_P(LenientErrors, FailTheWholeRead) {
    const auto tone = read_library_payload_text(GetParam().text);
    ASSERT_FALSE(tone.has_value());
    EXPECT_EQ(without_position(tone.error().message()), GetParam().error);
    EXPECT_NE(tone.error().message().find(" at line "), std::string::npos);
}

// The leniency covers a parameter's value, not its index or other fields: 2.0 is no index, and
// 2147483648 is one more than an i32 can hold. Even a value must fit a double, so 1e400 fails
// where 1e39 is accepted. A struct may also come as an array, but with the exact number of
// elements: too few gives "invalid length", too many "trailing characters".
INSTANTIATE_TEST_SUITE_P(
    Table, LenientErrors,
    ::testing::Values(
        ErrorCase{"value_beyond_double", TONE_WITH(R"({"index":1,"value":1e400})"), "number out of range"},
        ErrorCase{"float_index", TONE_WITH(R"({"index":2.0,"value":1})"),
                  "invalid type: floating point `2.0`, expected i32"},
        ErrorCase{"index_too_big", TONE_WITH(R"({"index":2147483648,"value":1})"),
                  "invalid value: integer `2147483648`, expected i32"},
        ErrorCase{"bpm_string", R"({"bpm":"90","sigpath":[],)" META "}",
                  R"(invalid type: string "90", expected f32)"},
        ErrorCase{"meta_without_id",
                  R"({"sigpath":[],"meta":{"name":"","icon":"","description":"","version":""}})",
                  "missing field `id`"},
        ErrorCase{"no_sigpath_no_meta", R"({})", "missing field `sigpath`"},
        ErrorCase{"sigpath_twice", R"({"sigpath":[],"sigpath":[],)" META "}", "duplicate field `sigpath`"},
        ErrorCase{"meta_null", R"({"sigpath":[],"meta":null})", "invalid type: null, expected struct Meta"},
        ErrorCase{"tone_array_of_four", R"([null,null,null,[]])",
                  "invalid length 4, expected struct DurudTonePayload with 5 elements"},
        ErrorCase{"effect_array_short", R"({"sigpath":[[true,"x"]],)" META "}",
                  "invalid length 2, expected struct Effect with 3 elements"},
        ErrorCase{"raw_array_short", TONE_WITH("[1]"),
                  "invalid length 1, expected struct Raw with 2 elements"},
        ErrorCase{"raw_array_long", TONE_WITH("[1,2,3]"), "trailing characters"},
        ErrorCase{"tone_is_number", "5", "invalid type: integer `5`, expected struct DurudTonePayload"},
        ErrorCase{"params_is_string", R"({"sigpath":[{"active":true,"dspId":"x","params":"p"}],)" META "}",
                  R"(invalid type: string "p", expected a sequence)"},
        ErrorCase{"active_integer", R"({"sigpath":[{"active":0,"dspId":"x","params":[]}],)" META "}",
                  "invalid type: integer `0`, expected a boolean"},
        ErrorCase{"trailing_text", R"({"sigpath":[],)" META "} x", "trailing characters"},
        ErrorCase{"empty_text", "", "unexpected end of input"},
        ErrorCase{"white_space_only", " \n\t", "unexpected end of input"}),
    [](const auto& info) { return std::string(info.param.name); });

// Names are matched by case, so "BPM" is skipped as an unknown key and does not collide with
// "bpm". Skipped keys such as "author" may repeat, unlike "sigpath". Two parameters with the same
// index are both kept, in order.
TEST(LenientToneReader, AcceptsWhatTheStrictFormAllows) {
    const auto tone = read_library_payload_text(
        R"( {"BPM":5,"author":1,"author":2,"bpm":null,"sigpath":[[true,"Twin",[[3,true],{"index":-1,"value":2},{"index":-1,"value":3}]]],)" META
        "} \n");
    ASSERT_TRUE(tone.has_value()) << tone.error().message();
    EXPECT_FALSE(tone->bpm.has_value());
    EXPECT_EQ(tone->sigpath[0].params, (std::vector<Param>{{3, 1.0f}, {-1, 2.0f}, {-1, 3.0f}}));
    // In array form the position decides the field: the first element is bpm, the fourth sigpath
    // and the fifth meta, whose own last element is the id.
    const auto array_form = read_library_payload_text(R"([1,null,2,[],["n","i","d","v","id"]])");
    ASSERT_TRUE(array_form.has_value()) << array_form.error().message();
    EXPECT_EQ(array_form->bpm, 1.0f);
    EXPECT_EQ(array_form->meta.id, "id");
}

// JSON has no infinity, so writing and reading back does not keep the value: null means zero for a
// parameter but absent for bpm. Code that compares a tone with its stored copy must expect this
// difference.
TEST(LenientToneReader, InfinityIsWrittenAsNullAndReadBackAsZeroOrAbsent) {
    const auto tone = read_library_payload_text(
        R"({"bpm":1e39,"sigpath":[{"active":true,"dspId":"x","params":[{"index":1,"value":1e39}]}],)" META
        "}");
    ASSERT_TRUE(tone.has_value());
    EXPECT_TRUE(std::isinf(*tone->bpm));
    std::string text;
    serialize_tone_payload(*tone, text);
    const auto again = read_library_payload_text(text);
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE(again->bpm.has_value());
    EXPECT_EQ(again->sigpath[0].params[0].value, 0.0f);
}

// The adapter must consume exactly the payload object and leave the reader inside the enclosing
// one; otherwise the next key would not be "id".
TEST(LenientToneReader, ReadsInsideALargerDocument) {
    const std::string_view document = R"({"tones":[{"payload":{"sigpath":[],)" META R"(},"id":"a"}]})";
    json::TextReader reader(document);
    ASSERT_TRUE(reader.begin_object().has_value());
    // The first star unwraps the result and the second the optional key, so the key must be
    // present here.
    ASSERT_EQ(**reader.next_key(), "tones");
    ASSERT_TRUE(reader.begin_array().has_value());
    ASSERT_TRUE(*reader.next_element());
    ASSERT_TRUE(reader.begin_object().has_value());
    ASSERT_EQ(**reader.next_key(), "payload");
    ASSERT_TRUE(read_library_payload_adapters(reader).has_value());
    EXPECT_EQ(**reader.next_key(), "id") << "the reader stands right behind the payload";
}

// One row holds the stored meta, the cloud fields offered as a fallback, and the meta expected
// afterwards.
struct CompletionCase {
    const char* name;
    Meta meta;
    CloudToneFields cloud;
    Meta completed;
};

class TonevaultCompletion : public ::testing::TestWithParam<CompletionCase> {};

// The stored meta is first written as JSON, so the test covers reading and completion together.
// The whole meta is compared, which also catches changes to fields that should stay as they were.
TEST_P(TonevaultCompletion, FillsBlankTexts) {
    const CompletionCase& c = GetParam();
    DurudTonePayload tone;
    tone.meta = c.meta;
    std::string text;
    serialize_tone_payload(tone, text);
    const auto completed = read_tonevault_payload(text, c.cloud);
    ASSERT_TRUE(completed.has_value());
    EXPECT_EQ(completed->meta, c.completed);
}

// A version counts as blank when it is empty or "0" after trimming, so " 0 " becomes "2.10" while
// "0.0" is kept; without a cloud version the result is "0". The stored name is trimmed, but a name
// or description taken from the cloud keeps its blanks: " Lead " becomes "Lead", " From cloud "
// stays. A blank icon becomes "icon.png", and the id is never trimmed.
INSTANTIATE_TEST_SUITE_P(Examples, TonevaultCompletion,
                         ::testing::Values(CompletionCase{"cloud_version",
                                                          {"Lead", "i.png", "d", " 0 ", "id"},
                                                          {"Cloud", std::nullopt, CloudToneVersion{2, 10}},
                                                          {"Lead", "i.png", "d", "2.10", "id"}},
                                           CompletionCase{"no_cloud_version",
                                                          {"Lead", "i.png", "d", "", "id"},
                                                          {"Cloud", std::nullopt, std::nullopt},
                                                          {"Lead", "i.png", "d", "0", "id"}},
                                           CompletionCase{"own_version_kept",
                                                          {"Lead", "i.png", "d", "0.0", "id"},
                                                          {"Cloud", std::nullopt, CloudToneVersion{2, 10}},
                                                          {"Lead", "i.png", "d", "0.0", "id"}},
                                           CompletionCase{"negative_version",
                                                          {"Lead", "i.png", "d", "0", "id"},
                                                          {"Cloud", std::nullopt, CloudToneVersion{-1, 3}},
                                                          {"Lead", "i.png", "d", "-1.3", "id"}},
                                           CompletionCase{"blank_icon_and_name",
                                                          {" \u3000", "   ", "", "1", " id "},
                                                          {" Cloud name ", std::nullopt, std::nullopt},
                                                          {" Cloud name ", "icon.png", "", "1", " id "}},
                                           CompletionCase{"cloud_description",
                                                          {" Lead ", "x", "\t", "1", "id"},
                                                          {"Cloud", " From cloud ", std::nullopt},
                                                          {"Lead", "x", " From cloud ", "1", "id"}},
                                           CompletionCase{"empty_cloud_description",
                                                          {"Lead", "x", "", "1", "id"},
                                                          {"Cloud", "", std::nullopt},
                                                          {"Lead", "x", "", "1", "id"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TonevaultCompletion, UnreadableTextGivesNothing) {
    // The cloud fields can only complete a tone that was read; they do not stand in for broken or
    // empty text.
    EXPECT_FALSE(read_tonevault_payload("{", {"Cloud", std::nullopt, std::nullopt}).has_value());
    EXPECT_FALSE(read_tonevault_payload("", {"Cloud", std::nullopt, std::nullopt}).has_value());
}

// Trimming works on whole characters, not bytes. "\xC2" and "\xE2\x80" are the beginnings of the
// no-break space and of U+2029, yet without their last byte they are no white space and must stay.
// A text of blanks alone becomes empty.
TEST(UnicodeTrim, RemovesWhiteSpaceAtBothEnds) {
    EXPECT_EQ(trim_unicode_whitespace(" \t\n a b \r\x0B\x0C"), "a b");
    EXPECT_EQ(trim_unicode_whitespace("\u00A0\u2003x\u3000\u2029"), "x");
    EXPECT_EQ(trim_unicode_whitespace("\u200Bx"), "\u200Bx") << "zero width space is no white space";
    EXPECT_EQ(trim_unicode_whitespace("\xC2"), "\xC2");
    EXPECT_EQ(trim_unicode_whitespace("   "), "");
    EXPECT_EQ(trim_unicode_whitespace(""), "");
    EXPECT_EQ(trim_unicode_whitespace("\xE2\x80"), "\xE2\x80");
}

}  // namespace
}  // namespace brindmoor::durud
