/*
 * Fixes the text format of a preference map: a JSON object of strings, one pair per line with
 * two-space indents. One table checks what render_preferences writes, another what
 * parse_preferences accepts, and a final test feeds output back in. The parser is looser than the
 * writer about white space and repeated keys, but rejects a text as a whole when a part of it does
 * not fit.
 */
#include "core/preferences_text.hpp"

#include <gtest/gtest.h>

namespace brindmoor::core {
namespace {

struct RenderCase {
    const char* name;
    PreferenceMap map;
    std::string text;

    friend void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }
};

class RenderPreferencesTest : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderPreferencesTest, WritesTheFileLayout) {
    EXPECT_EQ(render_preferences(GetParam().map), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RenderPreferencesTest,
    testing::Values(
        RenderCase{"Empty", {}, "{}"},
        RenderCase{"One", {{"k", "v"}}, "{\n  \"k\": \"v\"\n}"},
        RenderCase{"KeysInByteOrder", {{"b", "2"}, {"a", "1"}, {"B", "3"}},
                   "{\n  \"B\": \"3\",\n  \"a\": \"1\",\n  \"b\": \"2\"\n}"},
        RenderCase{"Escapes", {{"q\"\\", "line\nfeed\ttab\x01"}},
                   "{\n  \"q\\\"\\\\\": \"line\\nfeed\\ttab\\u0001\"\n}"},
        RenderCase{"Utf8AsIs", {{"name", "Durud \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB8"}},
                   "{\n  \"name\": \"Durud \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB8\"\n}"},
        RenderCase{"EmptyTexts", {{"", ""}}, "{\n  \"\": \"\"\n}"}),
    [](const auto& info) { return info.param.name; });

struct ParseCase {
    const char* name;
    std::string text;
    std::optional<PreferenceMap> map;

    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class ParsePreferencesTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParsePreferencesTest, ReadsOnlyAnObjectOfStrings) {
    EXPECT_EQ(parse_preferences(GetParam().text), GetParam().map);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParsePreferencesTest,
    testing::Values(
        ParseCase{"EmptyObject", "{}", PreferenceMap{}},
        ParseCase{"OwnLayout", "{\n  \"a\": \"1\",\n  \"b\": \"2\"\n}", PreferenceMap{{"a", "1"}, {"b", "2"}}},
        ParseCase{"SurroundingWhiteSpace", " \t\r\n{\"a\":\"1\"}\r\n\t ", PreferenceMap{{"a", "1"}}},
        ParseCase{"RepeatedKeyKeepsLast", "{\"a\":\"1\",\"a\":\"2\"}", PreferenceMap{{"a", "2"}}},
        ParseCase{"EscapesDecoded", R"({"k":"\u00e9\n\"\\"})", PreferenceMap{{"k", "\xC3\xA9\n\"\\"}}},
        ParseCase{"NumberValue", "{\"a\":\"1\",\"n\":5}", std::nullopt},
        ParseCase{"NullValue", "{\"a\":null}", std::nullopt},
        ParseCase{"NestedObject", "{\"a\":{}}", std::nullopt},
        ParseCase{"ByteOrderMark", "\xEF\xBB\xBF{\"a\":\"1\"}", std::nullopt},
        ParseCase{"Array", "[\"a\",\"1\"]", std::nullopt},
        ParseCase{"TrailingText", "{\"a\":\"1\"} x", std::nullopt},
        ParseCase{"SecondObject", "{}{}", std::nullopt},
        ParseCase{"InvalidUtf8", "{\"a\":\"\xFF\"}", std::nullopt},
        ParseCase{"Truncated", "{\"a\":\"1\"", std::nullopt},
        ParseCase{"EmptyFile", "", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(PreferencesText, OwnOutputReadsBack) {
    // The last value holds characters that need escapes: quote, backslash, newline and a control
    // character.
    const PreferenceMap map{{"pg_user_id", "42"}, {"last_email", "x@y.z"}, {"odd", "\"\\\n\x1F"}};
    EXPECT_EQ(parse_preferences(render_preferences(map)), map);
}

}  // namespace
}  // namespace brindmoor::core
