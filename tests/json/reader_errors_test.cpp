// Malformed texts: each fails with its code at the line and column where the fault is.

#include <gtest/gtest.h>

#include "json/text_reader.hpp"

namespace brindmoor::json {
namespace {

// Lines count from 1, and so do columns, except that an empty text has no byte to point at and
// gives column 0.
struct ErrorCase {
    std::string_view text;
    ErrorCode code;
    std::uint64_t line;
    std::uint64_t column;
};

class JsonReaderErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(JsonReaderErrorTest, FailsWithCodeAndPosition) {
    const ErrorCase& c = GetParam();
    const auto result = parse_json_value(c.text);
    // Stops the case here, since a result that holds a value has no error to look at below.
    ASSERT_FALSE(result.has_value()) << c.text;
    EXPECT_EQ(result.error().code, c.code) << c.text << ": " << result.error().message();
    EXPECT_EQ(result.error().position.line, c.line) << c.text;
    EXPECT_EQ(result.error().position.column, c.column) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, JsonReaderErrorTest,
    testing::Values(
        // End of input: placed on the last byte, column 0 for an empty text.
        ErrorCase{"", ErrorCode::end_of_input, 1, 0}, ErrorCase{"   ", ErrorCode::end_of_input, 1, 3},
        ErrorCase{"[1,2", ErrorCode::end_of_input, 1, 4},
        ErrorCase{"{\"a\":1,", ErrorCode::end_of_input, 1, 7},
        ErrorCase{"{\"a\"", ErrorCode::end_of_input, 1, 4}, ErrorCase{"[1\n", ErrorCode::end_of_input, 1, 3},
        ErrorCase{"nul", ErrorCode::end_of_input, 1, 3}, ErrorCase{"\"abc", ErrorCode::end_of_input, 1, 4},
        ErrorCase{"-", ErrorCode::end_of_input, 1, 1}, ErrorCase{"1.", ErrorCode::end_of_input, 1, 2},
        ErrorCase{"1e+", ErrorCode::end_of_input, 1, 3}, ErrorCase{"\"\\u12", ErrorCode::end_of_input, 1, 5},
        // Not a value.
        ErrorCase{"+1", ErrorCode::expected_value, 1, 1}, ErrorCase{"'a'", ErrorCode::expected_value, 1, 1},
        ErrorCase{"NaN", ErrorCode::expected_value, 1, 1},
        ErrorCase{"Infinity", ErrorCode::expected_value, 1, 1},
        ErrorCase{"/*c*/1", ErrorCode::expected_value, 1, 1},
        ErrorCase{"{\"a\":}", ErrorCode::expected_value, 1, 6},
        ErrorCase{"[\n  1,\n  x]", ErrorCode::expected_value, 3, 3},
        ErrorCase{"]", ErrorCode::expected_value, 1, 1},
        // Literals and numbers.
        ErrorCase{"nulx", ErrorCode::invalid_literal, 1, 4},
        ErrorCase{"tru e", ErrorCode::invalid_literal, 1, 4},
        ErrorCase{"False", ErrorCode::expected_value, 1, 1}, ErrorCase{"01", ErrorCode::invalid_number, 1, 2},
        ErrorCase{"-01", ErrorCode::invalid_number, 1, 3}, ErrorCase{"-a", ErrorCode::invalid_number, 1, 2},
        ErrorCase{"-Infinity", ErrorCode::invalid_number, 1, 2},
        ErrorCase{"1.e5", ErrorCode::invalid_number, 1, 3}, ErrorCase{"1ex", ErrorCode::invalid_number, 1, 3},
        ErrorCase{".5", ErrorCode::expected_value, 1, 1},
        // Strings.
        ErrorCase{"\"a\x01\"", ErrorCode::control_character_in_string, 1, 3},
        ErrorCase{"\"a\nb\"", ErrorCode::control_character_in_string, 1, 3},
        ErrorCase{"\"\\q\"", ErrorCode::invalid_escape, 1, 3},
        ErrorCase{"\"\\x41\"", ErrorCode::invalid_escape, 1, 3},
        ErrorCase{"\"\\u12G4\"", ErrorCode::invalid_unicode_escape, 1, 6},
        // Containers.
        ErrorCase{"[1 2]", ErrorCode::expected_comma_or_array_end, 1, 4},
        ErrorCase{"[1}", ErrorCode::expected_comma_or_array_end, 1, 3},
        ErrorCase{"{\"a\":1 \"b\":2}", ErrorCode::expected_comma_or_object_end, 1, 8},
        ErrorCase{"{\"a\":1]", ErrorCode::expected_comma_or_object_end, 1, 7},
        ErrorCase{"{\"a\" 1}", ErrorCode::expected_colon, 1, 6},
        ErrorCase{"{\n\"a\": 1,\n\"b\" 2}", ErrorCode::expected_colon, 3, 5},
        ErrorCase{"{1:2}", ErrorCode::key_must_be_string, 1, 2},
        ErrorCase{"{a:2}", ErrorCode::key_must_be_string, 1, 2},
        ErrorCase{"[1,]", ErrorCode::trailing_comma, 1, 4},
        ErrorCase{"{\"a\":1,}", ErrorCode::trailing_comma, 1, 8},
        ErrorCase{"[,1]", ErrorCode::expected_value, 1, 2},
        // After the value.
        ErrorCase{"[1] x", ErrorCode::trailing_characters, 1, 5},
        ErrorCase{"1 2", ErrorCode::trailing_characters, 1, 3},
        ErrorCase{"{}\n\n}", ErrorCode::trailing_characters, 3, 1},
        ErrorCase{"1.5.3", ErrorCode::trailing_characters, 1, 4}));

// The whole message is compared, so a change to its wording or to the order of its parts shows up
// here.
struct MessageCase {
    std::string_view text;
    std::string_view message;
};

class JsonReaderMessageTest : public testing::TestWithParam<MessageCase> {};

// The message is the description followed by " at line L column C", so a caller that prints it
// need not add the position.
TEST_P(JsonReaderMessageTest, MessageEndsWithPosition) {
    const auto result = parse_json_value(GetParam().text);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message(), GetParam().message);
}

// An error that depends on a complete token is placed on the token's last byte. In "[1e400]" the
// number fills columns 2 to 6 and is out of range at 6; in the lone surrogate text the escape
// fills columns 2 to 7 and is reported at 7.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonReaderMessageTest,
    testing::Values(MessageCase{"", "unexpected end of input at line 1 column 0"},
                    MessageCase{"[1] x", "trailing characters at line 1 column 5"},
                    MessageCase{"[1e400]", "number out of range at line 1 column 6"},
                    MessageCase{"[1 2]", "expected `,` or `]` at line 1 column 4"},
                    MessageCase{"{\"a\" 1}", "expected `:` at line 1 column 6"},
                    MessageCase{"\"\\uDC00\"", "lone surrogate in \\u escape at line 1 column 7"},
                    MessageCase{"\xEF\xBB\xBF{}", "byte-order mark is not allowed at line 1 column 1"}));

TEST(JsonReaderPositionTest, ColumnsCountBytes) {
    // "é" is two bytes, so the stray x after the string sits in column 6.
    const auto result = parse_json_value("[\"\xC3\xA9\"x]");
    ASSERT_FALSE(result.has_value());
    // The third number is the offset from the start of the text, counted from 0. On the first line
    // it is one less than the column: bracket, quote, two bytes and quote make five bytes before
    // the x.
    EXPECT_EQ(result.error().position, (Position{1, 6, 5}));
}

}  // namespace
}  // namespace brindmoor::json
