// The parsed value: number kinds and conversions, member order, repeated keys, key sorting.

#include "json/value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/describe.hpp"
#include "json/text_reader.hpp"

namespace brindmoor::json {
namespace {

// On a parse failure the test is marked failed and a default Value is returned, so the caller goes
// on without touching an empty result. The value is moved out, not copied.
Value parsed(std::string_view text) {
    auto result = parse_json_value(text);
    EXPECT_TRUE(result.has_value()) << text << ": " << result.error().message();
    return result ? std::move(*result) : Value();
}

// An accessor answers an empty optional when the number does not fit its type; it never wraps or
// clamps. The largest unsigned value, 2^64 - 1, is above the signed 64-bit maximum of 2^63 - 1, so
// only as_u64 answers for it.
TEST(JsonNumberTest, IntegerAccessorsAnswerOnlyForIntegersThatFit) {
    const Number big(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(big.as_u64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(big.as_i64(), std::nullopt);
    EXPECT_EQ(big.as_i32(), std::nullopt);

    const Number negative(std::int64_t{-5});
    EXPECT_EQ(negative.kind(), Number::Kind::signed_integer);
    EXPECT_EQ(negative.as_u64(), std::nullopt);
    EXPECT_EQ(negative.as_i64(), -5);
    EXPECT_EQ(negative.as_i32(), -5);

    EXPECT_EQ(Number(std::int64_t{7}), Number(std::uint64_t{7}));  // normalised to one kind
    // Both edges of the 32-bit range are tried from each side: 2147483647 and -2147483648 still
    // answer, one step further out gives nothing.
    EXPECT_EQ(Number(std::int64_t{2147483647}).as_i32(), 2147483647);
    EXPECT_EQ(Number(std::int64_t{2147483648}).as_i32(), std::nullopt);
    EXPECT_EQ(Number(std::int64_t{-2147483648}).as_i32(), -2147483648);
    EXPECT_EQ(Number(std::int64_t{-2147483649}).as_i32(), std::nullopt);

    const Number whole_float(1.0);  // a float is never an integer, even a whole one
    EXPECT_FALSE(whole_float.is_integer());
    EXPECT_EQ(whole_float.as_u64(), std::nullopt);
    EXPECT_EQ(whole_float.as_i64(), std::nullopt);
    EXPECT_EQ(whole_float.as_i32(), std::nullopt);
}

// A number and the float that as_f32 must give for it, sign of zero included.
struct F32Case {
    Number number;
    float expected;
};

class JsonNumberF32Test : public testing::TestWithParam<F32Case> {};

TEST_P(JsonNumberF32Test, ConvertsToNearestFloat) {
    const float actual = GetParam().number.as_f32();
    EXPECT_EQ(actual, GetParam().expected);
    // -0.0f and 0.0f compare equal, so the check above cannot see a lost sign; the sign bit is
    // compared separately.
    EXPECT_EQ(std::signbit(actual), std::signbit(GetParam().expected));
}

constexpr float infinity = std::numeric_limits<float>::infinity();

// 16777217 is 2^24 + 1, halfway between two floats, and goes to the even one, 16777216. The
// largest unsigned value rounds up to 2^64. Values too large for a float become infinity and do
// not fail, and 1e-46, less than half the smallest subnormal float, becomes a zero that keeps its
// sign.
INSTANTIATE_TEST_SUITE_P(
    Conversions, JsonNumberF32Test,
    testing::Values(F32Case{Number(std::uint64_t{1}), 1.0f},
                    // An integer converts in one step (not through a double).
                    F32Case{Number(std::uint64_t{16777217}), 16777216.0f},
                    F32Case{Number(std::uint64_t{9007199254740993}), 9007199254740992.0f},
                    F32Case{Number(std::numeric_limits<std::uint64_t>::max()), 18446744073709551616.0f},
                    F32Case{Number(std::int64_t{-3}), -3.0f}, F32Case{Number(0.1), 0.1f},
                    F32Case{Number(0.7), 0.7f}, F32Case{Number(-0.0), -0.0f}, F32Case{Number(1e39), infinity},
                    F32Case{Number(-1e39), -infinity},
                    // The boundary: from 2^128 - 2^103 on, the nearest float is infinity.
                    F32Case{Number(3.4028235677973366e38), infinity},
                    F32Case{Number(3.4028235677973362e38), std::numeric_limits<float>::max()},
                    F32Case{Number(1e-46), 0.0f}, F32Case{Number(-1e-46), -0.0f},
                    F32Case{Number(1.401298464324817e-45), std::numeric_limits<float>::denorm_min()}));

TEST(JsonValueTest, KeepsNumberKindsOfParsedText) {
    // The spelling decides the kind: a fraction or an exponent makes a number floating even when
    // it is whole, as in 1.0 and 1e2. The last item is 2^64, one more than an unsigned 64-bit
    // integer holds, so it is kept as floating and does not fail the parse.
    const Value value = parsed(R"([1, -1, 1.0, 1e2, 18446744073709551616])");
    // The reference points into `value`, which therefore has to stay alive while the items are
    // looked at.
    const Array& items = *value.as_array();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].as_number()->kind(), Number::Kind::unsigned_integer);
    EXPECT_EQ(items[1].as_number()->kind(), Number::Kind::signed_integer);
    EXPECT_EQ(items[2].as_number()->kind(), Number::Kind::floating);
    EXPECT_EQ(items[3].as_number()->kind(), Number::Kind::floating);
    EXPECT_EQ(items[4].as_number()->kind(), Number::Kind::floating);
    EXPECT_EQ(items[0].as_u64(), 1u);
    EXPECT_EQ(items[1].as_i64(), -1);
    EXPECT_EQ(items[2].as_i64(), std::nullopt);
    EXPECT_EQ(items[3].as_f64(), 100.0);
}

// Asking for the wrong type is not an error and converts nothing: accessors that return by value
// give an empty optional, those that return a pointer give nullptr.
TEST(JsonValueTest, AccessorsAnswerNothingForOtherTypes) {
    const Value value = parsed(R"({"s":"x","b":true,"n":null,"a":[],"o":{}})");
    EXPECT_EQ(*value.find("s")->as_string(), "x");
    EXPECT_EQ(value.find("b")->as_bool(), true);
    // A member that is null is found and gives a pointer to a null value, whereas an absent key
    // gives nullptr, as checked for "missing" below.
    EXPECT_TRUE(value.find("n")->is_null());
    EXPECT_TRUE(value.find("a")->as_array()->empty());
    EXPECT_TRUE(value.find("o")->as_object()->empty());

    const Value& text = *value.find("s");
    EXPECT_EQ(text.as_bool(), std::nullopt);
    EXPECT_EQ(text.as_number(), nullptr);
    EXPECT_EQ(text.as_f64(), std::nullopt);
    EXPECT_EQ(text.as_array(), nullptr);
    EXPECT_EQ(text.as_object(), nullptr);
    // find may be called on a value that is not an object; it answers nullptr just as for an
    // absent key.
    EXPECT_EQ(text.find("s"), nullptr);
    EXPECT_EQ(value.find("missing"), nullptr);
    EXPECT_EQ(value.find("b")->as_string(), nullptr);
}

// Parsing neither merges nor rejects repeated keys. members() shows all three in text order, and
// count and has_duplicate_keys let a caller detect the repetition that find alone would hide.
TEST(JsonValueTest, ObjectKeepsMemberOrderAndEveryRepeatedKey) {
    const Value value = parsed(R"({"b":1,"a":2,"b":3})");
    const Object& object = *value.as_object();
    ASSERT_EQ(object.size(), 3u);
    EXPECT_EQ(object.members()[0].key, "b");
    EXPECT_EQ(object.members()[1].key, "a");
    EXPECT_EQ(object.members()[2].key, "b");
    EXPECT_EQ(object.count("b"), 2u);
    EXPECT_TRUE(object.has_duplicate_keys());
    EXPECT_EQ(object.find("b")->as_u64(), 3u);  // the last occurrence counts
    EXPECT_FALSE(parsed(R"({"b":1,"a":2})").as_object()->has_duplicate_keys());
}

// Replacing keeps the member's place: "a" stays first with its new value, even of another type,
// and only the unknown key "c" goes to the end.
TEST(JsonValueTest, SetReplacesTheLastOccurrenceOrAppends) {
    Object object{{"a", 1}, {"b", 2}};
    object.set("a", "x");
    object.set("c", true);
    EXPECT_EQ(object, (Object{{"a", "x"}, {"b", 2}, {"c", true}}));
}

TEST(JsonValueTest, EqualityComparesTypesValuesAndOrder) {
    // The plain int 1 equals the parsed 1 because an integer that is not negative has one kind
    // however it was built.
    EXPECT_EQ(parsed(R"({"a":[1,"x",null]})"), Value(Object{{"a", Array{1, "x", nullptr}}}));
    // Member order is part of equality, which is what lets the sorting tests below check the order
    // with a plain comparison.
    EXPECT_NE(parsed(R"({"a":1,"b":2})"), parsed(R"({"b":2,"a":1})"));
    // Numbers of different kinds differ even when they are mathematically equal.
    EXPECT_NE(parsed("1"), parsed("1.0"));
    EXPECT_NE(parsed("true"), parsed("1"));
}

// Keys are ordered by their unsigned bytes, not by alphabet: "Z" (0x5A) comes before "a" (0x61),
// and "é", whose UTF-8 form starts with 0xC3, comes after "z" (0x7A). Objects inside arrays are
// sorted as well, while the elements 3 and 1 keep their places.
TEST(JsonSortKeysTest, SortsEveryObjectByKeyBytesAndKeepsArrayOrder) {
    Value value = parsed(R"({"b":{"z":1,"Z":2,"é":3,"a":4},"a":[{"y":1,"x":2},3,1],"B":0})");
    sort_json_keys(value);
    EXPECT_EQ(value, parsed(R"({"B":0,"a":[{"x":2,"y":1},3,1],"b":{"Z":2,"a":4,"z":1,"é":3}})"));
}

// The sort has to be stable. find answers with the last occurrence, so swapping the two "b"
// members would change its answer from 3 to 1.
TEST(JsonSortKeysTest, KeepsTheOrderOfRepeatedKeys) {
    Value value = parsed(R"({"b":1,"a":2,"b":3})");
    sort_json_keys(value);
    EXPECT_EQ(value, (Value(Object{{"a", 2}, {"b", 1}, {"b", 3}})));
}

struct DescribeCase {
    std::string_view text;
    std::string_view description;
};

class JsonDescribeTest : public testing::TestWithParam<DescribeCase> {};

// The text is parsed first, so the description is built from the value and not from the original
// spelling: 1e2 is described as `100.0`.
TEST_P(JsonDescribeTest, NamesTheFoundValue) {
    EXPECT_EQ(describe_found(parsed(GetParam().text)), GetParam().description);
}

// A whole float keeps its ".0", which sets `1.0` apart from the integer `1` in messages. Strings
// are shown quoted and escaped again, so a line feed cannot break the message, and containers are
// named by kind without their contents.
INSTANTIATE_TEST_SUITE_P(Values, JsonDescribeTest,
                         testing::Values(DescribeCase{"null", "null"}, DescribeCase{"true", "boolean `true`"},
                                         DescribeCase{"false", "boolean `false`"},
                                         DescribeCase{"1", "integer `1`"},
                                         DescribeCase{"-2147483649", "integer `-2147483649`"},
                                         DescribeCase{"1.0", "floating point `1.0`"},
                                         DescribeCase{"1e2", "floating point `100.0`"},
                                         DescribeCase{"2.5", "floating point `2.5`"},
                                         DescribeCase{R"("x")", R"(string "x")"},
                                         DescribeCase{R"("a\"b\n")", R"(string "a\"b\n")"},
                                         DescribeCase{"[1]", "sequence"}, DescribeCase{"{}", "map"}));

// These helpers only build the wording; the position is added when the text is handed to the
// reader's error(). The found part is passed in ready made, backticks included, as describe_found
// writes it, while the field helpers put the backticks around the name themselves.
TEST(JsonRecordMessageTest, WordsEveryRecordReaderAlike) {
    EXPECT_EQ(invalid_type_text("integer `1`", "a boolean"), "invalid type: integer `1`, expected a boolean");
    // The kind is right here but the value is one above the largest i32, so it is worded as an
    // invalid value and not as an invalid type.
    EXPECT_EQ(invalid_value_text("integer `2147483648`", "i32"),
              "invalid value: integer `2147483648`, expected i32");
    EXPECT_EQ(invalid_length_text(1, "struct ParamDto with 2 elements"),
              "invalid length 1, expected struct ParamDto with 2 elements");
    EXPECT_EQ(missing_field_text("icon"), "missing field `icon`");
    EXPECT_EQ(duplicate_field_text("bpm"), "duplicate field `bpm`");
}

}  // namespace
}  // namespace brindmoor::json
