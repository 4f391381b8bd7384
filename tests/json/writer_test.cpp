// Writers: string escaping, compact and pretty layouts, and documents built call by call.

#include "json/writer.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "json/string_text.hpp"
#include "json/text_reader.hpp"

namespace brindmoor::json {
namespace {

// One input and the text expected for it, surrounding quotes included. The views carry their own
// length, so an input may hold a NUL byte.
struct EscapeCase {
    std::string_view text;
    std::string_view written;
};

class JsonStringEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(JsonStringEscapeTest, EscapesOnlyQuoteBackslashAndControlCharacters) {
    std::string out;
    // The function appends, so `out` has to start empty for the whole-string comparison below to
    // hold.
    append_json_string(out, GetParam().text);
    EXPECT_EQ(out, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Escaping, JsonStringEscapeTest,
    testing::Values(EscapeCase{"", R"("")"}, EscapeCase{"plain", R"("plain")"},
                    EscapeCase{"Clean \"Duo\"", R"("Clean \"Duo\"")"}, EscapeCase{"a\\b", R"("a\\b")"},
                    EscapeCase{"\b\t\n\f\r", R"("\b\t\n\f\r")"}, EscapeCase{"\x01", R"("\u0001")"},
                    EscapeCase{"\x0b", R"("\u000b")"}, EscapeCase{"\x1f", R"("\u001f")"},
                    EscapeCase{std::string_view("a\0b", 3), R"("a\u0000b")"},
                    // The slash, U+007F and non-ASCII characters are written as they are.
                    EscapeCase{"/\x7f\xC3\xA9\xF0\x9D\x84\x9E", "\"/\x7f\xC3\xA9\xF0\x9D\x84\x9E\""},
                    EscapeCase{"A\tB", R"("A\tB")"}, EscapeCase{"line1\nline2", R"("line1\nline2")"}));

// One JSON text with the two layouts expected after a parse and a rewrite. The input may differ
// from both, since its spacing and number spelling are not kept.
struct LayoutCase {
    std::string_view value;  // parsed, then written
    std::string_view compact;
    std::string_view pretty;
};

class JsonLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(JsonLayoutTest, WritesCompactAndPretty) {
    const auto value = parse_json_value(GetParam().value);
    // A failed parse has to stop the test here, because the lines below dereference the result.
    ASSERT_TRUE(value.has_value()) << value.error().message();
    EXPECT_EQ(to_compact_text(*value), GetParam().compact);
    EXPECT_EQ(to_pretty_text(*value), GetParam().pretty);
    // Both read back as the same value.
    EXPECT_EQ(parse_json_value(to_compact_text(*value)), *value);
    EXPECT_EQ(parse_json_value(to_pretty_text(*value)), *value);
}

// Numbers are normalised on the way through: 1.50 becomes 1.5 and -0 becomes 0, while 1e2 becomes
// 100.0, whose point makes it read back as a double rather than an integer. Empty arrays and
// objects stay on one line even in the pretty layout. An escaped slash loses its backslash, but a
// control character in a key is escaped again.
INSTANTIATE_TEST_SUITE_P(
    Layouts, JsonLayoutTest,
    testing::Values(
        LayoutCase{"{}", "{}", "{}"}, LayoutCase{"[]", "[]", "[]"}, LayoutCase{"null", "null", "null"},
        LayoutCase{" 1.50 ", "1.5", "1.5"}, LayoutCase{"-0", "0", "0"},
        LayoutCase{R"({"a": "1", "b": "2"})", R"({"a":"1","b":"2"})",
                   "{\n  \"a\": \"1\",\n  \"b\": \"2\"\n}"},
        LayoutCase{R"({"tones": [], "categories": {}, "n": [1, -2, 1e2, true, null]})",
                   R"({"tones":[],"categories":{},"n":[1,-2,100.0,true,null]})",
                   "{\n  \"tones\": [],\n  \"categories\": {},\n  \"n\": [\n    1,\n    -2,\n    100.0,\n"
                   "    true,\n    null\n  ]\n}"},
        LayoutCase{"[[1,2],[],{\"k\":{\"x\":[]}}]", "[[1,2],[],{\"k\":{\"x\":[]}}]",
                   "[\n  [\n    1,\n    2\n  ],\n  [],\n  {\n    \"k\": {\n      \"x\": []\n    }\n  }\n]"},
        LayoutCase{R"({"a\u0001":"\/"})", R"({"a\u0001":"/"})", "{\n  \"a\\u0001\": \"/\"\n}"}));

TEST(JsonWriterTest, BuildsADocumentInCallOrder) {
    std::string out;
    Writer writer(out, Layout::pretty);
    writer.begin_object();
    writer.key("tones");
    // The caller passes no commas, line breaks or indentation; the writer derives them from the
    // order of calls. An array closed straight after opening gives [] with no line break inside.
    writer.begin_array();
    writer.end_array();
    writer.key("categories");
    writer.begin_array();
    writer.end_array();
    writer.key("sort");
    writer.string("lastUpdated");
    writer.key("seeded_default_categories");
    writer.boolean(false);
    writer.end_object();
    // True here because the outermost object has been closed.
    EXPECT_TRUE(writer.complete());
    EXPECT_EQ(out,
              "{\n"
              "  \"tones\": [],\n"
              "  \"categories\": [],\n"
              "  \"sort\": \"lastUpdated\",\n"
              "  \"seeded_default_categories\": false\n"
              "}");
}

TEST(JsonWriterTest, CompactRecordWithFloatsIntegersAndNulls) {
    // A record layout: numbers that are absent or not finite are written as null.
    std::string out;
    // With no layout argument the writer produces the compact form.
    Writer writer(out);
    writer.begin_object();
    writer.key("bpm");
    writer.null();
    writer.key("loudness");
    // JSON has no spelling for NaN or infinity, so the key stays and its value becomes null.
    writer.f32(std::numeric_limits<float>::quiet_NaN());
    writer.key("extraGain");
    writer.f32(-3.5f);
    writer.key("params");
    writer.begin_array();
    // The first pair covers infinity, which is written as null; the second covers a negative index
    // and a float small enough for exponent form, 1e-7.
    for (const auto& [index, value] :
         {std::pair{6, std::numeric_limits<float>::infinity()}, std::pair{-1, 1e-7f}}) {
        writer.begin_object();
        writer.key("index");
        writer.integer(std::int64_t{index});
        writer.key("value");
        writer.f32(value);
        writer.end_object();
    }
    writer.end_array();
    writer.key("name");
    writer.string("A\tB");
    writer.end_object();
    EXPECT_EQ(out, R"({"bpm":null,"loudness":null,"extraGain":-3.5,"params":[{"index":6,"value":null},)"
                   R"({"index":-1,"value":1e-7}],"name":"A\tB"})");
}

TEST(JsonWriterTest, AppendsElementsToAnArrayTheCallerIsWriting) {
    // Text already in the string is kept and doesn't count as an earlier value, so no comma
    // appears between the prefix and the opening bracket.
    std::string out = "prefix:";
    Writer writer(out);
    writer.begin_array();
    for (const char* name : {"a", "b"}) {
        writer.begin_object();
        writer.key("name");
        writer.string(name);
        writer.end_object();
    }
    writer.end_array();
    EXPECT_EQ(out, R"(prefix:[{"name":"a"},{"name":"b"}])");
}

TEST(JsonWriterTest, EmbeddedTextTakesTheSeparatorsOfAnyValue) {
    std::string element;
    {
        // The text an array element got at depth two of a pretty document.
        std::string whole;
        Writer writer(whole, Layout::pretty);
        writer.begin_object();
        writer.key("list");
        writer.begin_array();
        writer.begin_object();
        writer.key("a");
        writer.integer(std::int64_t{1});
        writer.end_object();
        writer.end_array();
        writer.end_object();
        // Searching from position 1 skips the outer brace at 0 and finds the element's own. The
        // first closing brace is also the element's, since the inner object closes before the
        // outer one. The copy starts at the brace, without its leading indentation, but its later
        // lines keep theirs.
        element = whole.substr(whole.find('{', 1), whole.find('}') + 1 - whole.find('{', 1));
    }
    std::string out;
    Writer writer(out, Layout::pretty);
    writer.begin_object();
    writer.key("list");
    writer.begin_array();
    // The writer adds the comma, line break and indentation in front of the embedded text and
    // leaves the text itself unchanged. Its inner lines therefore line up just because it was cut
    // from the same depth; text from another depth would keep the wrong indentation.
    writer.embed(element);
    writer.embed(element);
    writer.end_array();
    writer.key("b");
    // After a key, embedded text takes the place of the value, so a bare literal works as well as
    // an object.
    writer.embed("true");
    writer.end_object();
    EXPECT_TRUE(writer.complete());
    EXPECT_EQ(out,
              "{\n  \"list\": [\n    {\n      \"a\": 1\n    },\n    {\n      \"a\": 1\n    }\n  ],\n"
              "  \"b\": true\n}");
}

TEST(JsonWriterTest, DoubleFormIsTheWritersChoice) {
    std::string document;
    // A single number is a whole document, so a temporary writer is enough. The default double
    // form switches to an exponent at 1e-6, while the form passed below still writes 0.000001.
    Writer(document).f64(1e-6);
    std::string tone_like;
    Writer(tone_like, Layout::compact, float_fixed_form).f64(1e-6);
    EXPECT_EQ(document, "1e-6");
    EXPECT_EQ(tone_like, "0.000001");
}

TEST(JsonWriterTest, CompleteOnlyAfterOneWholeValue) {
    std::string out;
    Writer writer(out);
    // Before the first value the text is empty, which is not a valid JSON document, so the writer
    // reports it as incomplete.
    EXPECT_FALSE(writer.complete());
    writer.begin_array();
    EXPECT_FALSE(writer.complete());
    writer.end_array();
    EXPECT_TRUE(writer.complete());
}

TEST(JsonWriterTest, CompactFloatsReadBackAndSortedWritePretty) {
    // A document written compact with 32-bit floats, read back as a value (numbers with
    // a point become doubles), its keys sorted and written pretty keeps the float digits.
    std::string compact;
    Writer writer(compact);
    writer.begin_object();
    writer.key("value");
    writer.f32(0.1f);
    writer.key("one");
    writer.f32(1.0f);
    writer.key("tiny");
    // A 32-bit float of this size is written as 0.000001, but after parsing it is a double and
    // comes out as 1e-6: the spelling changes and the digits stay.
    writer.f32(0.000001f);
    writer.key("index");
    writer.integer(std::int64_t{3});
    writer.end_object();
    ASSERT_EQ(compact, R"({"value":0.1,"one":1.0,"tiny":0.000001,"index":3})");

    auto value = parse_json_value(compact);
    ASSERT_TRUE(value.has_value());
    // Sorting works in place, which is why `value` is not const. The expected order is index, one,
    // tiny, value.
    sort_json_keys(*value);
    EXPECT_EQ(to_pretty_text(*value),
              "{\n  \"index\": 3,\n  \"one\": 1.0,\n  \"tiny\": 1e-6,\n  \"value\": 0.1\n}");
}

}  // namespace
}  // namespace brindmoor::json
