/*
 * Checks the JSON form of tones in both directions, down to the exact bytes written and the exact
 * wording of errors. Reading is tried along two paths that should agree: read_text pulls a tone
 * straight from a TextReader, while read_value first parses a generic JSON value and converts
 * that. The tables list the few inputs on which the paths differ. The duo, empty and odd texts are
 * paired with tones built in code, so a change to the format has to be made on both sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "durud/codec/tone_json_reader.hpp"
#include "durud/codec/tone_json_writer.hpp"
#include "json/text_reader.hpp"
#include "printers.hpp"

namespace brindmoor::durud {
namespace {

using ::brindmoor::durud::PrintTo;

// Compared byte for byte with the writer's output, so key order, the absence of spaces, the ".0"
// on whole floats and the explicit null for an unset extraGain are all part of the format.
constexpr std::string_view kDuoText =
    R"({"bpm":120.0,"loudness":0.7,"extraGain":null,"sigpath":[{"active":true,"dspId":"bias.noisegate","params":[{"index":0,"value":0.5},{"index":1,"value":0.1}]},{"active":false,"dspId":"Twin","params":[{"index":0,"value":0.63},{"index":4,"value":1.0}]}],"meta":{"name":"Clean \"Duo\"","icon":"icon.png","description":"","version":"1.0","id":"t1"}})";
constexpr std::string_view kEmptyText =
    R"({"bpm":null,"loudness":null,"extraGain":null,"sigpath":[],"meta":{"name":"","icon":"","description":"","version":"","id":""}})";
// Two different things end up as null here: bpm is unset, while loudness is NaN and the first
// param value is infinite. The text can't be read back, because a param value of null is refused.
constexpr std::string_view kOddText =
    R"({"bpm":null,"loudness":null,"extraGain":-3.5,"sigpath":[{"active":true,"dspId":"bias.reverb","params":[{"index":6,"value":null},{"index":-1,"value":1e-7}]}],"meta":{"name":"A\tB","icon":"","description":"line1\nline2","version":"","id":""}})";

// Has to match kDuoText field for field; it also serves as the expected result when that text is
// read back.
DurudTonePayload duo_tone() {
    DurudTonePayload tone;
    tone.bpm = 120.0f;
    tone.loudness = 0.7f;
    tone.sigpath = {Effect{true, "bias.noisegate", {{0, 0.5f}, {1, 0.1f}}},
                    Effect{false, "Twin", {{0, 0.63f}, {4, 1.0f}}}};
    tone.meta = Meta{"Clean \"Duo\"", "icon.png", "", "1.0", "t1"};
    return tone;
}

// Collects what JSON can't carry as it is: NaN, infinity, and control characters that need
// escaping. It also has a negative index and a value small enough for exponent form.
DurudTonePayload odd_tone() {
    DurudTonePayload tone;
    tone.loudness = std::numeric_limits<float>::quiet_NaN();
    tone.extraGain = -3.5f;
    tone.sigpath = {Effect{true, "bias.reverb", {{6, std::numeric_limits<float>::infinity()}, {-1, 1e-7f}}}};
    tone.meta.name = "A\tB";
    tone.meta.description = "line1\nline2";
    return tone;
}

std::string serialized(const DurudTonePayload& tone) {
    std::string out;
    serialize_tone_payload(tone, out);
    return out;
}

// Reads a whole text strictly; the error as its full message.
std::expected<DurudTonePayload, std::string> read_text(std::string_view text) {
    json::TextReader reader(text);
    auto tone = tone_payload_from_json(reader);
    if (!tone) return std::unexpected(tone.error().message());
    // The tone reader stops right behind its value, so the rest of the text has to be checked
    // separately here.
    if (auto end = reader.finish(); !end) return std::unexpected(end.error().message());
    return std::move(*tone);
}

// Takes the detour over a generic JSON value. Failures of the parser itself get the prefix
// "unparsable: " and keep their position; failures while converting the value have no position,
// since the value no longer knows where it stood in the text.
std::expected<DurudTonePayload, std::string> read_value(std::string_view text) {
    auto value = json::parse_json_value(text);
    if (!value) return std::unexpected("unparsable: " + value.error().message());
    return tone_payload_from_value(*value);
}

TEST(ToneJson, WritesTheThreeExamples) {
    EXPECT_EQ(serialized(duo_tone()), kDuoText);
    EXPECT_EQ(serialized(DurudTonePayload{}), kEmptyText);
    EXPECT_EQ(serialized(odd_tone()), kOddText);
}

TEST(ToneJson, ReadingAndWritingAgainGivesTheSameText) {
    // kOddText is left out because its null param value is written but not accepted on reading.
    for (const std::string_view text : {kDuoText, kEmptyText}) {
        const auto from_text = read_text(text);
        ASSERT_TRUE(from_text.has_value()) << from_text.error();
        EXPECT_EQ(serialized(*from_text), text);
        const auto from_value = read_value(text);
        ASSERT_TRUE(from_value.has_value()) << from_value.error();
        EXPECT_EQ(serialized(*from_value), text);
    }
    // The text comparison above would miss an error that reading and writing make alike, so the
    // fields are compared with the tone built in code too.
    EXPECT_EQ(*read_text(kDuoText), duo_tone());
}

struct FloatCase {
    const char* name;
    float value;
    std::string_view text;
};

class FloatText : public ::testing::TestWithParam<FloatCase> {};

// Puts the number into bpm because that is the first key written, which lets the test look at the
// start of the text and ignore the rest.
TEST_P(FloatText, IsTheShortestSinglePrecisionText) {
    DurudTonePayload tone;
    tone.bpm = GetParam().value;
    const std::string text = serialized(tone);
    // The closing comma belongs to the comparison: without it, "0.1" would also accept a longer
    // number such as 0.10000000149.
    const std::string expected = "{\"bpm\":" + std::string(GetParam().text) + ",";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
}

// The rows sit on both sides of the switch to exponent form: 1e12 is written out and 1e13 becomes
// "1e+13", while 1e-6 is written out and 1e-7 is not. The text needs just enough digits to give
// the same float again, so the smallest subnormal, about 1.4e-45, is written "1e-45". Negative
// zero keeps its sign, and infinity turns into null.
INSTANTIATE_TEST_SUITE_P(
    Table, FloatText,
    ::testing::Values(FloatCase{"zero", 0.0f, "0.0"}, FloatCase{"negative_zero", -0.0f, "-0.0"},
                      FloatCase{"whole", 120.0f, "120.0"}, FloatCase{"tera", 1e12f, "1000000000000.0"},
                      FloatCase{"fraction", 123.456f, "123.456"}, FloatCase{"small", 2.5e-5f, "0.000025"},
                      FloatCase{"micro", 1e-6f, "0.000001"}, FloatCase{"below_micro", 1e-7f, "1e-7"},
                      FloatCase{"nine_e_minus_seven", 9.9e-7f, "9.9e-7"}, FloatCase{"big", 1e13f, "1e+13"},
                      FloatCase{"big_fraction", 1.5e13f, "1.5e+13"},
                      FloatCase{"max", 3.4028235e38f, "3.4028235e+38"},
                      FloatCase{"min_subnormal", 1e-45f, "1e-45"}, FloatCase{"tenth", 0.1f, "0.1"},
                      FloatCase{"three_tenths", 0.3f, "0.3"}, FloatCase{"eq_level", 1.201f, "1.201"},
                      FloatCase{"negative", -3.5f, "-3.5"},
                      FloatCase{"infinity", std::numeric_limits<float>::infinity(), "null"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToneJson, ValuesAreReadAsSinglePrecision) {
    const auto tone = read_text(
        R"({"sigpath":[{"active":true,"dspId":"x","params":[{"index":1,"value":1},{"index":2,"value":16777217},{"index":-1,"value":0.1},{"index":3,"value":1e39}]}],"meta":{"name":"","icon":"","description":"","version":"","id":""}})");
    ASSERT_TRUE(tone.has_value()) << tone.error();
    const auto& params = tone->sigpath[0].params;
    EXPECT_EQ(params[0], (Param{1, 1.0f}));
    // 16777217 is 2^24 + 1, which a float can't hold; it lies halfway between two neighbours and
    // rounds to the even one, 16777216.
    EXPECT_EQ(params[1].value, 16777216.0f);
    EXPECT_EQ(params[2], (Param{-1, 0.1f}));
    // 1e39 is above the largest float, about 3.4e38, but still fits a double. It is read as
    // infinity rather than refused, and is therefore written as null further down. Only a number
    // beyond the range of double, like the 1e400 in the error table, fails to read.
    EXPECT_TRUE(std::isinf(params[3].value));
    EXPECT_NE(serialized(*tone).find(R"({"index":1,"value":1.0})"), std::string::npos);
    EXPECT_NE(serialized(*tone).find(R"({"index":-1,"value":0.1})"), std::string::npos);
    EXPECT_NE(serialized(*tone).find(R"({"index":3,"value":null})"), std::string::npos);
    // A missing bpm simply stays unset, unlike a missing sigpath or meta, which is an error.
    EXPECT_FALSE(tone->bpm.has_value());
}

// Records may come as objects with keys in any order or as arrays with the fields in their fixed
// order, and the two can be mixed within one tone. Unknown keys are skipped whatever they contain.
// Keys are case-sensitive: "BPM":5 counts as unknown, so the result has the 90 from "bpm".
TEST(ToneJson, ShapesAndOrderAreFree) {
    const std::string_view reordered =
        R"({"meta":{"id":"t","version":"","description":"","icon":"","name":"n"},"Name":"x","extra":{"a":[1,{"b":null}]},"sigpath":[[true,"Twin",[[3,0.25]]]],"BPM":5,"bpm":90})";
    const auto tone = read_text(reordered);
    ASSERT_TRUE(tone.has_value()) << tone.error();
    EXPECT_EQ(
        serialized(*tone),
        R"({"bpm":90.0,"loudness":null,"extraGain":null,"sigpath":[{"active":true,"dspId":"Twin","params":[{"index":3,"value":0.25}]}],"meta":{"name":"n","icon":"","description":"","version":"","id":"t"}})");
    // Both are std::expected, so this compares the tones themselves and also fails if the second
    // path reports an error.
    EXPECT_EQ(read_value(reordered), tone);
    // The array order is bpm, loudness, extraGain, sigpath, meta; within meta it is name, icon,
    // description, version, id.
    const auto array_form = read_text(R"([null,null,null,[],["a","b","c","d","e"]])");
    ASSERT_TRUE(array_form.has_value()) << array_form.error();
    EXPECT_EQ(array_form->meta, (Meta{"a", "b", "c", "d", "e"}));
    std::string nine = R"({"sigpath":[)";
    // Nine effects must all survive, so the reader may not cap the signal path below that. The
    // comma goes in front of every element but the first.
    for (int i = 0; i < 9; ++i)
        nine += std::string(i ? "," : "") + R"({"active":false,"dspId":"d","params":[]})";
    nine += R"(],"meta":[ "", "", "", "", "" ]})";
    EXPECT_EQ(read_text(nine)->sigpath.size(), 9u);
}

struct ErrorCase {
    const char* name;
    std::string_view text;
    std::string_view text_error;   // the message without its position, from text
    std::string_view value_error;  // from a parsed value; empty: reads fine
};

class StrictErrors : public ::testing::TestWithParam<ErrorCase> {};

// Searches from the end, so that only the position suffix is cut even if the message quotes input
// containing the same words. A message without a position comes back unchanged.
std::string without_position(const std::string& message) {
    const auto at = message.rfind(" at line ");
    return at == std::string::npos ? message : message.substr(0, at);
}

// The text path must fail for every row. The value path has its own expected wording, and some
// inputs pass there because parsing has already removed the fault.
TEST_P(StrictErrors, NameTheFirstFault) {
    const ErrorCase& c = GetParam();
    const auto from_text = read_text(c.text);
    ASSERT_FALSE(from_text.has_value());
    EXPECT_EQ(without_position(from_text.error()), c.text_error);
    EXPECT_NE(from_text.error().find(" at line 1 column "), std::string::npos) << from_text.error();
    const auto from_value = read_value(c.text);
    if (c.value_error.empty()) {
        EXPECT_TRUE(from_value.has_value()) << from_value.error();
    } else {
        ASSERT_FALSE(from_value.has_value());
        EXPECT_EQ(from_value.error(), c.value_error);
    }
}

// Supplies a valid meta so that a row fails on the fault it is named for and not on a missing
// field. It has no braces or comma of its own; the row's text adds them.
#define META R"("meta":{"name":"","icon":"","description":"","version":"","id":""})"
// The argument must be a string literal, because the pieces are joined as adjacent literals. It
// starts at column 50, and the value_out_of_range row depends on that: its number ends at column
// 73, so changing the text in front of the argument changes the expected message.
#define TONE_WITH(params) R"({"sigpath":[{"active":true,"dspId":"x","params":[)" params R"(]}],)" META "}"

// Three rows differ between the paths. A duplicate key is seen only while reading text, since the
// parsed value reads without complaint. An overlong array is "trailing characters" to the text
// reader, which stops after the second element, whereas the value path can count all three. And
// 1e400 already fails in the JSON parser. Elsewhere, 1e2 is refused as an index because its
// spelling makes it floating point, 2147483648 is one above the i32 maximum, and when several
// fields are missing the first in field order is named.
INSTANTIATE_TEST_SUITE_P(
    Table, StrictErrors,
    ::testing::Values(
        ErrorCase{"null_value", TONE_WITH(R"({"index":6,"value":null})"), "invalid type: null, expected f32",
                  "invalid type: null, expected f32"},
        ErrorCase{"float_index", TONE_WITH(R"({"index":1.0,"value":1})"),
                  "invalid type: floating point `1.0`, expected i32",
                  "invalid type: floating point `1.0`, expected i32"},
        ErrorCase{"exponent_index", TONE_WITH(R"({"index":1e2,"value":1})"),
                  "invalid type: floating point `100.0`, expected i32",
                  "invalid type: floating point `100.0`, expected i32"},
        ErrorCase{"index_too_big", TONE_WITH(R"({"index":2147483648,"value":1})"),
                  "invalid value: integer `2147483648`, expected i32",
                  "invalid value: integer `2147483648`, expected i32"},
        ErrorCase{"string_index", TONE_WITH(R"({"index":"1","value":1})"),
                  R"(invalid type: string "1", expected i32)", R"(invalid type: string "1", expected i32)"},
        ErrorCase{"string_value", TONE_WITH(R"({"index":1,"value":"0.5"})"),
                  R"(invalid type: string "0.5", expected f32)",
                  R"(invalid type: string "0.5", expected f32)"},
        ErrorCase{"bool_value", TONE_WITH(R"({"index":1,"value":true})"),
                  "invalid type: boolean `true`, expected f32", "invalid type: boolean `true`, expected f32"},
        ErrorCase{"integer_active", R"({"sigpath":[{"active":1,"dspId":"x","params":[]}],)" META "}",
                  "invalid type: integer `1`, expected a boolean",
                  "invalid type: integer `1`, expected a boolean"},
        ErrorCase{"string_active", R"({"sigpath":[{"active":"yes","dspId":"x","params":[]}],)" META "}",
                  R"(invalid type: string "yes", expected a boolean)",
                  R"(invalid type: string "yes", expected a boolean)"},
        ErrorCase{"meta_without_icon",
                  R"({"sigpath":[],"meta":{"name":"","description":"","version":"","id":""}})",
                  "missing field `icon`", "missing field `icon`"},
        ErrorCase{"effect_without_active_and_dsp_id", R"({"sigpath":[{"params":[]}],)" META "}",
                  "missing field `active`", "missing field `active`"},
        ErrorCase{"tone_without_sigpath_and_meta", R"({"bpm":1})", "missing field `sigpath`",
                  "missing field `sigpath`"},
        ErrorCase{"case_matters", R"({"Sigpath":[],)" META "}", "missing field `sigpath`",
                  "missing field `sigpath`"},
        ErrorCase{"duplicate_bpm", R"({"bpm":1,"bpm":2,"sigpath":[],)" META "}", "duplicate field `bpm`", ""},
        ErrorCase{"short_param_array", TONE_WITH("[3]"),
                  "invalid length 1, expected struct ParamDto with 2 elements",
                  "invalid length 1, expected struct ParamDto with 2 elements"},
        ErrorCase{"long_param_array", TONE_WITH("[3,0.25,9]"), "trailing characters",
                  "invalid length 3, expected fewer elements in array"},
        ErrorCase{"short_tone_array", R"([null,null,null,[]])",
                  "invalid length 4, expected struct DurudTonePayloadDto with 5 elements",
                  "invalid length 4, expected struct DurudTonePayloadDto with 5 elements"},
        ErrorCase{"tone_is_a_string", R"("tone")",
                  R"(invalid type: string "tone", expected struct DurudTonePayloadDto)",
                  R"(invalid type: string "tone", expected struct DurudTonePayloadDto)"},
        ErrorCase{"meta_is_null", R"({"sigpath":[],"meta":null})",
                  "invalid type: null, expected struct MetaDto",
                  "invalid type: null, expected struct MetaDto"},
        ErrorCase{"effect_is_a_number", R"({"sigpath":[5],)" META "}",
                  "invalid type: integer `5`, expected struct EffectDto",
                  "invalid type: integer `5`, expected struct EffectDto"},
        ErrorCase{"sigpath_is_an_object", R"({"sigpath":{},)" META "}",
                  "invalid type: map, expected a sequence", "invalid type: map, expected a sequence"},
        ErrorCase{"bpm_is_a_string", R"({"bpm":"120","sigpath":[],)" META "}",
                  R"(invalid type: string "120", expected f32)",
                  R"(invalid type: string "120", expected f32)"},
        ErrorCase{"dsp_id_is_a_number", R"({"sigpath":[{"active":true,"dspId":7,"params":[]}],)" META "}",
                  "invalid type: integer `7`, expected a string",
                  "invalid type: integer `7`, expected a string"},
        ErrorCase{"value_out_of_range", TONE_WITH(R"({"index":1,"value":1e400})"), "number out of range",
                  "unparsable: number out of range at line 1 column 73"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToneJson, ErrorsCarryTheirPosition) {
    EXPECT_EQ(read_text("{\n  \"bpm\": true}").error(),
              "invalid type: boolean `true`, expected f32 at line 2 column 13");
    EXPECT_EQ(read_text(R"({"bpm":1,"bpm":2})").error(), "duplicate field `bpm` at line 1 column 15");
    EXPECT_EQ(read_text(R"({"bpm":1})").error(), "missing field `sigpath` at line 1 column 9");
}

// Callers can go on reading from the same reader, so not even the space behind the closing brace
// may be consumed.
TEST(ToneJson, ReaderStandsBehindTheValue) {
    const std::string text = std::string(kEmptyText) + " ,next";
    json::TextReader reader(text);
    ASSERT_TRUE(tone_payload_from_json(reader).has_value());
    EXPECT_EQ(reader.offset(), kEmptyText.size());
}

TEST(SharedToneEntries, WriteAndReadBack) {
    std::string out;
    // Both entries go through this one writer, which knows it is inside an array and places the
    // comma between them.
    json::Writer array(out);
    array.begin_array();
    serialize_shared_tone_entry({"First", DurudTonePayload{}}, array);
    serialize_shared_tone_entry({"Second", duo_tone()}, array);
    array.end_array();
    EXPECT_EQ(out, "[{\"name\":\"First\",\"payload\":" + std::string(kEmptyText) +
                       "},{\"name\":\"Second\",\"payload\":" + std::string(kDuoText) + "}]");
    json::TextReader reader(out);
    // Despite its singular name, this reads the whole array and returns all its entries.
    const auto entries = deserialize_shared_tone_entry(reader);
    ASSERT_TRUE(entries.has_value()) << entries.error().message();
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[1], (SharedToneEntryDto{"Second", duo_tone()}));

    // The remaining readers cover one fault each: an entry lacking its payload, an entry in array
    // form that is too short, and an object where the outer array belongs.
    json::TextReader bad(R"([{"name":"x"}])");
    EXPECT_EQ(without_position(deserialize_shared_tone_entry(bad).error().message()),
              "missing field `payload`");
    json::TextReader short_entry(R"([["x"]])");
    EXPECT_EQ(without_position(deserialize_shared_tone_entry(short_entry).error().message()),
              "invalid length 1, expected struct SharedToneEntryDto with 2 elements");
    json::TextReader not_array(R"({})");
    EXPECT_EQ(without_position(deserialize_shared_tone_entry(not_array).error().message()),
              "invalid type: map, expected a sequence");
}

// Changes a param deep inside the nested vectors as well as a string, since a copy sharing only
// its inner levels would pass a check of the top fields. The original is then compared with a
// freshly built tone.
TEST(ToneRecord, CloneSharesNothing) {
    const DurudTonePayload original = duo_tone();
    DurudTonePayload copy = clone_tone_payload(original);
    EXPECT_EQ(copy, original);
    copy.sigpath[0].params[0].value = 0.9f;
    copy.meta.name = "changed";
    EXPECT_EQ(original, duo_tone());
}

}  // namespace
}  // namespace brindmoor::durud
