// The pull reader as record readers use it: walking objects and arrays, typed reads,
// positions of their errors, skipping, and reading a value inside a larger text.

#include "json/text_reader.hpp"

#include <gtest/gtest.h>

#include "json/describe.hpp"
#include "json/writer.hpp"

namespace brindmoor::json {
namespace {

// Reads the members of an object and answers "key=<value text>" for each, in order.
std::vector<std::string> member_keys(TextReader& reader) {
    // Collects the decoded keys alone. The values are stepped over, so a repeated key shows up as
    // often as the text holds it.
    std::vector<std::string> keys;
    EXPECT_TRUE(reader.begin_object().has_value());
    auto key = reader.next_key();
    // next_key has three outcomes: an error, an empty optional once the closing brace is consumed,
    // or a key. The condition ends the loop on the first two, and the check behind the loop tells
    // them apart.
    for (; key && *key; key = reader.next_key()) {
        keys.emplace_back(**key);
        // The value has to be consumed before next_key is called again, because the reader stands
        // right behind the key's colon part and not at the next member.
        EXPECT_TRUE(reader.skip_value().has_value());
    }
    EXPECT_TRUE(key.has_value()) << key.error().message();
    return keys;
}

TEST(JsonTextReaderTest, WalksAnObjectInTextOrderShowingRepeatedKeys) {
    TextReader reader(R"( {"b": 1, "a\u0041": [2, {"x": null}], "b": "y"} )");
    EXPECT_EQ(member_keys(reader), (std::vector<std::string>{"b", "aA", "b"}));
    EXPECT_TRUE(reader.finish().has_value());
}

TEST(JsonTextReaderTest, KeysStayValidWhileTheReaderLives) {
    TextReader reader(R"({"plain": 1, "a\u0041": 2, "b\u0042": 3, "tab\there": 4})");
    ASSERT_TRUE(reader.begin_object().has_value());
    std::vector<std::string_view> keys;
    auto key = reader.next_key();
    for (; key && *key; key = reader.next_key()) {
        keys.push_back(**key);
        ASSERT_TRUE(reader.skip_value().has_value());
    }
    ASSERT_TRUE(key.has_value()) << key.error().message();
    EXPECT_EQ(keys, (std::vector<std::string_view>{"plain", "aA", "bB", "tab\there"}));
}

// Each next_element call must come before the read of that element: it passes the comma or the
// bracket and tells whether a value follows. The typed read then consumes exactly that value.
TEST(JsonTextReaderTest, WalksAnArrayWithTypedReads) {
    TextReader reader(R"([true, -3, "s", null, 2.5, []])");
    ASSERT_TRUE(reader.begin_array().has_value());
    ASSERT_EQ(reader.next_element(), true);
    EXPECT_EQ(reader.read_bool(), true);
    ASSERT_EQ(reader.next_element(), true);
    EXPECT_EQ(reader.read_number(), Number(std::int64_t{-3}));
    ASSERT_EQ(reader.next_element(), true);
    EXPECT_EQ(reader.read_string(), "s");
    ASSERT_EQ(reader.next_element(), true);
    EXPECT_TRUE(reader.read_null().has_value());
    ASSERT_EQ(reader.next_element(), true);
    // Peeking leaves the number in place, so the read on the next line still gets all of 2.5.
    EXPECT_EQ(reader.peek(), Token::number);
    EXPECT_EQ(reader.read_number(), Number(2.5));
    ASSERT_EQ(reader.next_element(), true);
    ASSERT_TRUE(reader.begin_array().has_value());
    // Depth counts the containers that are open: the outer array and the empty one inside it.
    EXPECT_EQ(reader.depth(), 2u);
    // Answering false also consumes the closing bracket and leaves that array. The first false
    // closes the inner array, the second the outer one, which brings the depth from 2 to 0.
    EXPECT_EQ(reader.next_element(), false);
    EXPECT_EQ(reader.next_element(), false);
    EXPECT_EQ(reader.depth(), 0u);
    EXPECT_TRUE(reader.finish().has_value());
}

TEST(JsonTextReaderTest, PeekNamesEveryKind) {
    // The lone "[" and "{" are incomplete JSON, yet peek must answer for them: it goes by how the
    // value starts and does not check that it ends.
    const std::pair<std::string_view, Token> cases[] = {
        {"null", Token::null}, {"true", Token::boolean}, {"false", Token::boolean}, {"\"\"", Token::string},
        {"-1", Token::number}, {"0", Token::number},     {"[", Token::array},       {"{", Token::object}};
    for (const auto& [text, token] : cases) {
        TextReader reader(text);
        EXPECT_EQ(reader.peek(), token) << text;
        EXPECT_EQ(reader.offset(), 0u) << text;  // peeking consumes nothing but whitespace
    }
}

struct TypeErrorCase {
    std::string_view text;  // one member "k" whose value is read with the wrong kind
    // The full text, including the line and column that the error's message() appends.
    std::string_view message;
};

class JsonTextReaderTypeErrorTest : public testing::TestWithParam<TypeErrorCase> {};

// The error names what was found and stands where the found value ends (on the bracket
// of an array or object).
TEST_P(JsonTextReaderTypeErrorTest, NamesTheFoundValueWhereItEnds) {
    TextReader reader(GetParam().text);
    ASSERT_TRUE(reader.begin_object().has_value());
    ASSERT_EQ(reader.next_key().value(), std::optional<std::string>("k"));
    // The argument is only the wording after "expected" in the message; the read itself accepts a
    // number, whatever name is passed.
    const auto value = reader.read_number("f32");
    ASSERT_FALSE(value.has_value());
    EXPECT_EQ(value.error().code, ErrorCode::invalid_type);
    EXPECT_EQ(value.error().message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Found, JsonTextReaderTypeErrorTest,
    testing::Values(
        TypeErrorCase{R"({"k":"x"})", R"(invalid type: string "x", expected f32 at line 1 column 8)"},
        TypeErrorCase{R"({"k": true})", "invalid type: boolean `true`, expected f32 at line 1 column 10"},
        TypeErrorCase{R"({"k":null})", "invalid type: null, expected f32 at line 1 column 9"},
        TypeErrorCase{"{\"k\":\n  [1, 2]}", "invalid type: sequence, expected f32 at line 2 column 3"},
        TypeErrorCase{R"({"k":{"a":1}})", "invalid type: map, expected f32 at line 1 column 6"}));

// Without an argument each read supplies its own expectation, such as "a boolean" or "a sequence",
// while begin_object is given the record's name here. Scalars are again reported at their last
// byte: -2.5 at column 4, "a" with its quotes at column 3.
TEST(JsonTextReaderTest, TypedReadsOfOtherKindsNameTheirExpectation) {
    TextReader booleans("1");
    EXPECT_EQ(booleans.read_bool().error().message(),
              "invalid type: integer `1`, expected a boolean at line 1 column 1");
    TextReader strings("-2.5");
    EXPECT_EQ(strings.read_string().error().message(),
              "invalid type: floating point `-2.5`, expected a string at line 1 column 4");
    TextReader arrays("\"a\"");
    EXPECT_EQ(arrays.begin_array().error().message(),
              R"(invalid type: string "a", expected a sequence at line 1 column 3)");
    TextReader objects("[]");
    EXPECT_EQ(objects.begin_object("struct Meta").error().message(),
              "invalid type: sequence, expected struct Meta at line 1 column 1");
    TextReader nulls("0");
    EXPECT_EQ(nulls.read_null().error().code, ErrorCode::invalid_type);
}

// To name the found string in a type error the reader has to read it first. The bad escape `\q`
// turns up on the way, and that syntax error is answered in place of invalid_type.
TEST(JsonTextReaderTest, MalformedFoundValueReportsTheSyntaxError) {
    TextReader reader(R"("a\q")");
    const auto result = reader.read_bool();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, ErrorCode::invalid_escape);
}

TEST(JsonTextReaderTest, RecordErrorsStandWhereTheReaderStands) {
    // A record reader checks an integer's range after reading it; the error sits on its last digit.
    TextReader reader(R"({"index":1.0})");
    ASSERT_TRUE(reader.begin_object().has_value());
    ASSERT_TRUE(reader.next_key().has_value());
    const auto number = reader.read_number();
    ASSERT_TRUE(number.has_value());
    // error() attaches the reader's current position to the given text, so it has to be called
    // before anything else is read. In {"index":1.0} the number covers columns 10 to 12.
    EXPECT_EQ(reader.error(invalid_type_text(describe_found(*number), "i32")).message(),
              "invalid type: floating point `1.0`, expected i32 at line 1 column 12");
    // A missing field is seen at the closing brace.
    EXPECT_EQ(reader.next_key().value(), std::nullopt);
    EXPECT_EQ(reader.error(missing_field_text("value")).message(),
              "missing field `value` at line 1 column 13");
}

// offset() is the index of the first byte not yet consumed. The inner object covers bytes 1 to 7,
// so the offset is 8, and the blank behind it stays unread until next_element looks for the comma.
// That lets a caller slice the surrounding text exactly at the end of a value.
TEST(JsonTextReaderTest, StandsBehindTheValueItRead) {
    const std::string_view text = R"([{"a":1} , 2])";
    TextReader reader(text);
    ASSERT_TRUE(reader.begin_array().has_value());
    ASSERT_EQ(reader.next_element(), true);
    const auto inner = reader.read_value();
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(*inner, (Value(Object{{"a", 1}})));
    EXPECT_EQ(reader.offset(), 8u);
    EXPECT_EQ(text.substr(reader.offset()), " , 2]");
    ASSERT_EQ(reader.next_element(), true);
    EXPECT_EQ(reader.read_number(), Number(std::uint64_t{2}));
    EXPECT_EQ(reader.next_element(), false);
}

TEST(JsonTextReaderTest, ArrayWithMoreElementsThanARecordIsTrailingCharacters) {
    // A record read from an array stops after its fields and expects the array to end.
    TextReader reader("[3,0.25,9]");
    ASSERT_TRUE(reader.begin_array().has_value());
    for (int field = 0; field < 2; ++field) {
        ASSERT_EQ(reader.next_element(), true);
        ASSERT_TRUE(reader.read_number().has_value());
    }
    // The third next_element passes the comma at column 8 but not the 9 behind it, which is why
    // the error below stands at column 8.
    const auto end = reader.next_element();
    ASSERT_EQ(end, true);
    // The caller turns "an element follows" into the reader's trailing-characters error.
    EXPECT_EQ(reader.error(ErrorCode::trailing_characters, "trailing characters").message(),
              "trailing characters at line 1 column 8");
}

// Skipping still walks into nested containers and checks the escapes of their strings. Numbers are
// not converted, so 1e400, far above the largest double, passes as long as its spelling is valid.
TEST(JsonTextReaderTest, SkippingChecksSyntaxButNotNumberRange) {
    TextReader bad_escape(R"({"x":[1,{"y":"\q"}]})");
    ASSERT_TRUE(bad_escape.begin_object().has_value());
    ASSERT_TRUE(bad_escape.next_key().has_value());
    const auto skipped = bad_escape.skip_value();
    ASSERT_FALSE(skipped.has_value());
    EXPECT_EQ(skipped.error().code, ErrorCode::invalid_escape);

    TextReader huge("[1e400, 2]");
    EXPECT_TRUE(huge.skip_value().has_value());
    EXPECT_TRUE(huge.finish().has_value());
}

// Position holds line, column and offset of the last consumed byte. The column counts from 1 and
// the offset from 0, so behind "{}" they are 2 and 1; column 0 is what marks that nothing has been
// consumed.
TEST(JsonTextReaderTest, PositionBeforeAnythingIsLineOneColumnZero) {
    TextReader reader("{}");
    EXPECT_EQ(reader.position(), (Position{1, 0, 0}));
    ASSERT_TRUE(reader.skip_value().has_value());
    EXPECT_EQ(reader.position(), (Position{1, 2, 1}));
}

TEST(JsonTextReaderTest, FinishRejectsWhatFollowsTheValue) {
    TextReader reader("{} \n x");
    ASSERT_TRUE(reader.skip_value().has_value());
    const auto finished = reader.finish();
    ASSERT_FALSE(finished.has_value());
    EXPECT_EQ(finished.error().message(), "trailing characters at line 2 column 2");
}

// The inner objects are completed while the outer one is still collecting members. Finishing them
// must neither drop "outer" nor let "innerA" or "deepest" slip into the outer member list, and
// "next" must still be added afterwards.
TEST(JsonTextReaderTest, KeysOfNestedObjectsLeaveTheOuterMembersWhole) {
    TextReader reader(R"({"outer": {"inner\u0041": {"deepest": 1}}, "next": 2})");
    const auto value = reader.read_value();
    ASSERT_TRUE(value.has_value()) << value.error().message();
    EXPECT_EQ(to_compact_text(*value), R"({"outer":{"innerA":{"deepest":1}},"next":2})");
}

// Runs of white space of every length around the bulk step, and at the very end.
TEST(JsonTextReaderTest, SkipsWhiteSpaceRunsOfAnyLength) {
    // The lengths lie just below, at and above 8, 16 and 32, and 0 covers tokens with no blanks
    // between them.
    for (const std::size_t run : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 40u}) {
        const std::string spaces(run, ' ');
        const std::string text = "{" + spaces + "\"k\"" + spaces + ":\n" + spaces + "\t[1," + spaces +
                                 "2]\r\n" + spaces + "}" + spaces;
        TextReader reader(text);
        const auto value = reader.read_value();
        ASSERT_TRUE(value.has_value()) << run << ": " << value.error().message();
        EXPECT_EQ(to_compact_text(*value), R"({"k":[1,2]})") << run;
        EXPECT_TRUE(reader.finish().has_value()) << run;
        // The x directly behind the last run shows that finish looks at the byte where the run
        // ends and does not take the run's end for the end of the text.
        const std::string with_trailing = text + "x";
        TextReader unfinished(with_trailing);
        ASSERT_TRUE(unfinished.skip_value().has_value());
        EXPECT_EQ(unfinished.finish().error().code, ErrorCode::trailing_characters) << run;
    }
}

// A tab, line feed or carriage return anywhere in a run of spaces, and the value behind
// the run at any place of the bulk step.
TEST(JsonTextReaderTest, PassesOtherWhiteSpaceAnywhereInARun) {
    for (const char other : {'\t', '\n', '\r'}) {
        for (std::size_t at = 0; at < 36; ++at) {
            // Each length is greater than `at`, so the index below stays in range; at most 35 also
            // fits the fixed 40. With at + 1 the odd byte is the last of the run, with at + 8
            // seven blanks follow it.
            for (const std::size_t run : {at + 1, at + 7, at + 8, at + 15, at + 16, 40ul}) {
                std::string spaces(run, ' ');
                spaces[at] = other;
                const std::string text = "[" + spaces + "1," + spaces + "2" + spaces + "]";
                TextReader reader(text);
                const auto value = reader.read_value();
                ASSERT_TRUE(value.has_value()) << at << " in " << run << ": " << value.error().message();
                EXPECT_EQ(to_compact_text(*value), "[1,2]") << at << " in " << run;
            }
        }
    }
}

// Bytes below a space that JSON does not count as white space end the run wherever they
// stand in it, and the value there is refused.
TEST(JsonTextReaderTest, StopsAtOtherControlBytesInARun) {
    for (const char other : {'\f', '\v', '\0', '\x1F'}) {
        for (const std::size_t at : {0ul, 5ul, 8ul, 15ul, 16ul, 17ul, 30ul}) {
            // The text is a std::string with its own length, so the zero byte put into it is an
            // ordinary byte and does not cut it short.
            std::string text = "[" + std::string(40, ' ') + "1]";
            // The 1 steps over the bracket. The largest place, 30, is still inside the 40 blanks,
            // so blanks follow the odd byte in each case.
            text[1 + at] = other;
            TextReader reader(text);
            const auto value = reader.read_value();
            ASSERT_FALSE(value.has_value()) << at;
            EXPECT_EQ(value.error().code, ErrorCode::expected_value) << at;
            // The error points at the refused byte itself: for at = 17 that is offset 18.
            EXPECT_EQ(value.error().position.offset, 1 + at) << at;
        }
    }
}

}  // namespace
}  // namespace brindmoor::json
