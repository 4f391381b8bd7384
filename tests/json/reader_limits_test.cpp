// The reader's limits: nesting depth, byte-order mark, number range, UTF-8 and \u escapes.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "json/text_reader.hpp"

namespace brindmoor::json {
namespace {

// The innermost array is empty, so depth 3 gives "[[[]]]" and the depth is the number of opening
// brackets.
std::string nested_arrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Each object needs a value for its key, so the innermost holds a 1. A number opens no level of
// its own: 128 objects around it are still within the limit.
std::string nested_objects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text += std::string(depth, '}');
    return text;
}

TEST(JsonReaderDepthTest, AcceptsNestingUpToTheLimitAndRejectsOneMore) {
    EXPECT_TRUE(parse_json_value(nested_arrays(128)).has_value());
    EXPECT_TRUE(parse_json_value(nested_objects(128)).has_value());

    // One level more fails at the bracket that goes too far, before the matching closing brackets
    // are looked at.
    const auto arrays = parse_json_value(nested_arrays(129));
    ASSERT_FALSE(arrays.has_value());
    EXPECT_EQ(arrays.error().code, ErrorCode::depth_limit_exceeded);
    EXPECT_EQ(arrays.error().position.column, 129u);  // the bracket that opens level 129

    const auto objects = parse_json_value(nested_objects(129));
    ASSERT_FALSE(objects.has_value());
    EXPECT_EQ(objects.error().code, ErrorCode::depth_limit_exceeded);
}

// Skipping builds no value but must still keep track of nesting, so it is held to the same limit
// as parsing.
TEST(JsonReaderDepthTest, LimitAppliesToSkippingAndToAGivenLimit) {
    const std::string text = nested_arrays(129);
    TextReader reader(text);
    const auto skipped = reader.skip_value();
    ASSERT_FALSE(skipped.has_value());
    EXPECT_EQ(skipped.error().code, ErrorCode::depth_limit_exceeded);

    // The limit given is the deepest level allowed, not the first one refused: with 3, three
    // levels pass and four fail.
    EXPECT_TRUE(parse_json_value(nested_arrays(3), 3).has_value());
    EXPECT_FALSE(parse_json_value(nested_arrays(4), 3).has_value());
}

TEST(JsonReaderDepthTest, DeepTextFailsWithoutExhaustingTheStack) {
    // None of the million brackets is closed, so a reader that went on to the end would report the
    // end of input. The depth error shows that it gives up at the limit, long before the nesting
    // could use up the stack.
    const auto result = parse_json_value(std::string(1'000'000, '['));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, ErrorCode::depth_limit_exceeded);
}

TEST(JsonReaderByteOrderMarkTest, RejectedAtTheStartAcceptedInsideAString) {
    const auto marked = parse_json_value("\xEF\xBB\xBF{}");
    ASSERT_FALSE(marked.has_value());
    EXPECT_EQ(marked.error().code, ErrorCode::byte_order_mark);
    EXPECT_EQ(marked.error().position, (Position{1, 1, 0}));

    // The mark has its own error just at the very start. Behind a space the same bytes are simply
    // something that begins no value.
    const auto after_space = parse_json_value(" \xEF\xBB\xBF{}");
    ASSERT_FALSE(after_space.has_value());
    EXPECT_EQ(after_space.error().code, ErrorCode::expected_value);

    // Within a string the three bytes are the valid UTF-8 form of U+FEFF and are kept as they are.
    const auto inside = parse_json_value("\"\xEF\xBB\xBF\"");
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(*inside->as_string(), "\xEF\xBB\xBF");
}

TEST(JsonReaderTrailingTest, WhitespaceAroundTheValueIsAllowedNothingElse) {
    EXPECT_TRUE(parse_json_value(" \t\r\n{} \t\r\n").has_value());
    // Form feed and vertical tab count as white space in C but not in JSON. The text with a NUL is
    // given its length, 3, because a string made from the bare literal would end before the NUL.
    for (const std::string& text : {std::string("{}x"), std::string("{} {}"), std::string("{}\f"),
                                    std::string("{}\v"), std::string("{}\0", 3), std::string("{},")}) {
        const auto result = parse_json_value(text);
        ASSERT_FALSE(result.has_value()) << text;
        EXPECT_EQ(result.error().code, ErrorCode::trailing_characters) << text;
    }
}

// Decimals of every length around the reader's quick conversion (at most 15 digits) read
// as exactly the double from_chars gives, sign of zero included.
TEST(JsonReaderNumbers, DecimalsReadAsFromCharsGivesThem) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937_64 random(20261216);
    // Chosen by hand for their edges: both zeros, texts with more than 15 digits, and
    // 9007199254740993, which is 2^53 + 1 and lies halfway between two doubles, so it has to be
    // rounded.
    std::vector<std::string> texts{"0.0",
                                   "-0.0",
                                   "0.1",
                                   "-0.000000000000001",
                                   "999999999999999.0",
                                   "9007199254740993.0",
                                   "0.30000000000000004",
                                   "123456789.123456"};
    for (int n = 0; n < 100000; ++n) {
        std::string text = random() % 2 ? "-" : "";
        // One to nine digits before the point and one to ten after it make 2 to 19 in all, on both
        // sides of the 15 at which the quick conversion ends.
        const std::size_t integer_digits = 1 + random() % 9;
        const std::size_t fraction_digits = 1 + random() % 10;
        // The first digit is never 0, because the reader refuses a leading zero in front of other
        // digits.
        text += std::to_string(1 + random() % 9);
        for (std::size_t d = 1; d < integer_digits; ++d) text += static_cast<char>('0' + random() % 10);
        // About one text in four gets a lone 0 before the point and keeps its sign, so "-482"
        // becomes "-0". This brings in values below 1 and, now and then, a negative zero.
        if (random() % 4 == 0) text = text.starts_with('-') ? "-0" : "0";
        text += '.';
        for (std::size_t d = 0; d < fraction_digits; ++d) text += static_cast<char>('0' + random() % 10);
        texts.push_back(std::move(text));
    }
    for (const std::string& text : texts) {
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        TextReader reader(text);
        const auto read = reader.read_number();
        ASSERT_TRUE(read.has_value()) << text;
        const double got = read->as_f64();
        // Compares the bits, since == would accept 0.0 for -0.0 and so miss a lost sign.
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << " read as " << got;
    }
}

struct NumberCase {
    std::string_view text;
    Number expected;
};

class JsonReaderNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(JsonReaderNumberTest, KeepsKindAndValue) {
    const auto result = parse_json_value(GetParam().text);
    ASSERT_TRUE(result.has_value()) << GetParam().text << ": " << result.error().message();
    // The pointer is null when the value is not a number, so this must hold before it is followed
    // below.
    ASSERT_NE(result->as_number(), nullptr);
    const Number& number = *result->as_number();
    EXPECT_EQ(number.kind(), GetParam().expected.kind()) << GetParam().text;
    EXPECT_EQ(number, GetParam().expected) << GetParam().text;
    // The sign is checked by itself because 0.0 and -0.0 compare equal as floating-point values.
    EXPECT_EQ(std::signbit(number.as_f64()), std::signbit(GetParam().expected.as_f64())) << GetParam().text;
}

// The kind follows from the spelling and the size. Integers from 0 up are unsigned and those below
// 0 signed, while a point or an exponent makes a float even of a whole value, as in "1e2". "-0" is
// therefore the unsigned 0 and loses its sign, but "-0.0" keeps it. 9999999999999999999 fits in 64
// unsigned bits, yet its negative does not fit in 64 signed ones and becomes a float. An exponent
// too long for any integer type must still give zero when the value is that small or its digits
// are all 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, JsonReaderNumberTest,
    testing::Values(
        NumberCase{"0", Number(std::uint64_t{0})}, NumberCase{"-0", Number(std::uint64_t{0})},
        NumberCase{"42", Number(std::uint64_t{42})}, NumberCase{"-1", Number(std::int64_t{-1})},
        NumberCase{"18446744073709551615", Number(std::numeric_limits<std::uint64_t>::max())},
        NumberCase{"-9223372036854775808", Number(std::numeric_limits<std::int64_t>::min())},
        // Around 19 digits, the most an integer is gathered exactly while it is scanned.
        NumberCase{"9999999999999999999", Number(std::uint64_t{9999999999999999999u})},
        NumberCase{"10000000000000000000", Number(std::uint64_t{10000000000000000000u})},
        NumberCase{"-9223372036854775807", Number(std::int64_t{-9223372036854775807})},
        NumberCase{"-9999999999999999999", Number(-9999999999999999999.0)},
        // Integers beyond 64 bits are held as floats.
        NumberCase{"18446744073709551616", Number(18446744073709551616.0)},
        NumberCase{"-9223372036854775809", Number(-9223372036854775809.0)}, NumberCase{"1.0", Number(1.0)},
        NumberCase{"1e2", Number(100.0)}, NumberCase{"1E+2", Number(100.0)}, NumberCase{"-0.0", Number(-0.0)},
        NumberCase{"123.456e-2", Number(1.23456)}, NumberCase{"0.1", Number(0.1)},
        NumberCase{"1.7976931348623157e308", Number(1.7976931348623157e308)},
        NumberCase{"4.9e-324", Number(4.9e-324)},
        // Below the smallest float: zero of the same sign, not an error.
        NumberCase{"1e-400", Number(0.0)}, NumberCase{"-1e-400", Number(-0.0)},
        NumberCase{"1e-99999999999999999999", Number(0.0)}, NumberCase{"0e99999999999999999999", Number(0.0)},
        NumberCase{
            "0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "00000000000000000000000000000001",
            Number(0.0)}));

// The parameter is a std::string and not a view, because some texts are put together at run time
// and a view of such a temporary would outlive it.
class JsonReaderOutOfRangeTest : public testing::TestWithParam<std::string> {};

TEST_P(JsonReaderOutOfRangeTest, IsAnError) {
    const auto result = parse_json_value(GetParam());
    ASSERT_FALSE(result.has_value()) << GetParam();
    EXPECT_EQ(result.error().code, ErrorCode::number_out_of_range) << GetParam();
    EXPECT_EQ(result.error().position.column, GetParam().size());  // on the number's last digit
}

// Too large is an error, unlike too small, which gives zero. 1.7976931348623159e308 is just past
// the largest double, far enough not to round back to it. The long texts go out of range by their
// number of digits, without any exponent.
INSTANTIATE_TEST_SUITE_P(Beyond64BitFloat, JsonReaderOutOfRangeTest,
                         testing::Values("1e400", "-1e400", "1.7976931348623159e308",
                                         "1e99999999999999999999", "1" + std::string(400, '0'),
                                         "-1" + std::string(400, '0') + ".5"));

// Views are enough here, since the texts are literals and last as long as the program.
struct StringCase {
    std::string_view text;
    std::string_view decoded;
};

class JsonReaderStringTest : public testing::TestWithParam<StringCase> {};

TEST_P(JsonReaderStringTest, Decodes) {
    const auto result = parse_json_value(GetParam().text);
    ASSERT_TRUE(result.has_value()) << GetParam().text << ": " << result.error().message();
    ASSERT_NE(result->as_string(), nullptr);
    EXPECT_EQ(*result->as_string(), GetParam().decoded);
}

// The raw literals hand the backslashes to the reader undecoded. A surrogate pair becomes one code
// point: D834 gives 0x34 and DD1E gives 0x11E, so 0x10000 + (0x34 << 10) + 0x11E is U+1D11E, four
// bytes in UTF-8. Hex digits are taken in either case. The decoded text with a NUL needs its
// length given, or the view would end at the a.
INSTANTIATE_TEST_SUITE_P(
    Escapes, JsonReaderStringTest,
    testing::Values(StringCase{R"("")", ""}, StringCase{R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
                    StringCase{R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
                    StringCase{R"("\ud834\udd1e")", "\xF0\x9D\x84\x9E"},
                    StringCase{R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
                    StringCase{R"("a\u0000b")", std::string_view("a\0b", 3)},
                    // Valid UTF-8 passes through: 2, 3 and 4 byte sequences, U+007F, the highest code point.
                    StringCase{"\"\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\x7F\xF4\x8F\xBF\xBF\"",
                               "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\x7F\xF4\x8F\xBF\xBF"}));

// The column alone gives the place, as these texts have one line.
struct BadStringCase {
    std::string_view text;
    ErrorCode code;
    std::uint64_t column;
};

class JsonReaderBadStringTest : public testing::TestWithParam<BadStringCase> {};

TEST_P(JsonReaderBadStringTest, Fails) {
    const auto result = parse_json_value(GetParam().text);
    ASSERT_FALSE(result.has_value()) << GetParam().text;
    EXPECT_EQ(result.error().code, GetParam().code) << GetParam().text << ": " << result.error().message();
    EXPECT_EQ(result.error().position.column, GetParam().column) << GetParam().text;
}

// Invalid UTF-8 is placed on the first byte of its sequence, even where a later byte is the wrong
// one, and a sequence cut off by the end of the text counts as invalid UTF-8, not as end of input.
// A lone surrogate is placed where the missing half is ruled out: at the byte after the escape if
// that is no backslash (column 8), at the letter after the backslash if it is not u (9), or at the
// last digit of a second escape that is no low surrogate (13).
INSTANTIATE_TEST_SUITE_P(
    Utf8AndSurrogates, JsonReaderBadStringTest,
    testing::Values(BadStringCase{"\"a\x80\"", ErrorCode::invalid_utf8, 3},         // lone continuation byte
                    BadStringCase{"\"\xC0\x80\"", ErrorCode::invalid_utf8, 2},      // overlong NUL
                    BadStringCase{"\"\xC1\xBF\"", ErrorCode::invalid_utf8, 2},      // overlong
                    BadStringCase{"\"\xE0\x80\x80\"", ErrorCode::invalid_utf8, 2},  // overlong
                    BadStringCase{"\"\xF0\x80\x80\x80\"", ErrorCode::invalid_utf8, 2},  // overlong
                    BadStringCase{"\"\xED\xA0\x80\"", ErrorCode::invalid_utf8, 2},      // encoded surrogate
                    BadStringCase{"\"\xF4\x90\x80\x80\"", ErrorCode::invalid_utf8, 2},  // above U+10FFFF
                    BadStringCase{"\"\xF5\x80\x80\x80\"", ErrorCode::invalid_utf8, 2},  // no such lead byte
                    BadStringCase{"\"\xFF\"", ErrorCode::invalid_utf8, 2},
                    BadStringCase{"\"\xE2\x82\"", ErrorCode::invalid_utf8, 2},  // cut short
                    BadStringCase{"\"\xE2\x82", ErrorCode::invalid_utf8, 2},    // cut short by the end
                    BadStringCase{"\"\xC3\"", ErrorCode::invalid_utf8, 2},
                    BadStringCase{R"("\uD834")", ErrorCode::lone_surrogate,
                                  8},  // high, then the end of the string
                    BadStringCase{R"("\uD834x")", ErrorCode::lone_surrogate, 8},
                    BadStringCase{R"("\uD834\n")", ErrorCode::lone_surrogate, 9},
                    BadStringCase{R"("\uD834\u0041")", ErrorCode::lone_surrogate, 13},  // high, then no low
                    BadStringCase{R"("\uD834\uD834")", ErrorCode::lone_surrogate, 13},
                    BadStringCase{R"("\uDD1E")", ErrorCode::lone_surrogate, 7},  // low alone
                    BadStringCase{R"("\uD834\u00")", ErrorCode::invalid_unicode_escape, 12}));

// Strings are taken several bytes at a time: every kind of byte must be judged the same
// wherever it stands among them, in a value and in a key.
TEST(JsonReaderStringBytesTest, AreJudgedWhereverTheyStand) {
    struct ByteCase {
        std::string_view bytes;
        std::optional<std::string_view> decoded;  // none: an error on the bytes' first byte
        // Looked at just for the cases without a decoded text, so the others leave it at its
        // default.
        ErrorCode code = ErrorCode::custom;
    };
    const ByteCase cases[] = {
        {"\\\\", "\\"},
        {"\\\"", "\""},
        {"\\u00e9", "\xC3\xA9"},
        {"\x7F", "\x7F"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xF0\x9D\x84\x9E", "\xF0\x9D\x84\x9E"},
        {"\x1F", std::nullopt, ErrorCode::control_character_in_string},
        {"\t", std::nullopt, ErrorCode::control_character_in_string},
        {std::string_view("\0", 1), std::nullopt, ErrorCode::control_character_in_string},
        {"\x80", std::nullopt, ErrorCode::invalid_utf8},
        {"\xFF", std::nullopt, ErrorCode::invalid_utf8},
    };
    for (const ByteCase& byte : cases) {
        // Up to 17 bytes in front put the tested bytes at every place of a block of 8 or 16 and
        // past its end. With nothing after them, the closing quote follows at once.
        for (std::size_t before = 0; before < 18; ++before) {
            for (const std::size_t after : {0u, 1u, 9u}) {
                const std::string inside =
                    std::string(before, 'a') + std::string(byte.bytes) + std::string(after, 'b');
                const std::string label = "bytes " + testing::PrintToString(byte.bytes) + " after " +
                                          std::to_string(before) + " then " + std::to_string(after);
                const std::string value_text = "\"" + inside + "\"";
                const std::string key_text = "{" + value_text + ":1}";
                TextReader value_reader(value_text);
                const auto value = value_reader.read_string();
                TextReader key_reader(key_text);
                // The object has to be opened before a key can be asked for.
                ASSERT_TRUE(key_reader.begin_object().has_value());
                const auto key = key_reader.next_key();
                if (byte.decoded) {
                    const std::string expected =
                        std::string(before, 'a') + std::string(*byte.decoded) + std::string(after, 'b');
                    ASSERT_TRUE(value.has_value()) << label << ": " << value.error().message();
                    EXPECT_EQ(*value, expected) << label;
                    // Two layers to check: the outer result may hold an error, and the optional
                    // inside it may hold no key.
                    ASSERT_TRUE(key.has_value() && key->has_value()) << label;
                    EXPECT_EQ(**key, expected) << label;
                } else {
                    ASSERT_FALSE(value.has_value()) << label;
                    EXPECT_EQ(value.error().code, byte.code) << label;
                    // One quote stands before the contents of the value, a brace and a quote
                    // before those of the key. With 3 bytes in front, the same fault is at offset
                    // 4 in the value and 5 in the key.
                    EXPECT_EQ(value.error().position.offset, 1 + before) << label;
                    ASSERT_FALSE(key.has_value()) << label;
                    EXPECT_EQ(key.error().code, byte.code) << label;
                    EXPECT_EQ(key.error().position.offset, 2 + before) << label;
                }
            }
        }
    }
}

// Bytes that are valid UTF-8 are still no value outside a string, and the error says so rather
// than complaining about the encoding.
TEST(JsonReaderUtf8Test, InvalidBytesOutsideStringsAreNotValues) {
    const auto result = parse_json_value("[\xC3\xA9]");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, ErrorCode::expected_value);
}

}  // namespace
}  // namespace brindmoor::json
