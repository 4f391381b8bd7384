// Number texts: shortest digits laid out by the float and the double forms.

#include "json/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brindmoor::json {
namespace {

// The text holds the shortest digits that read back as the same float, not the float's exact
// value.
struct FloatCase {
    float value;
    std::string_view text;
};

class JsonFloatTextTest : public testing::TestWithParam<FloatCase> {};

TEST_P(JsonFloatTextTest, WritesShortestDigitsInTheToneLayout) {
    EXPECT_EQ(float_text(GetParam().value), GetParam().text);
}

// Fixed form covers 1e-6 and 1e12, while 9.9e-7 and 1e13 take an exponent, with a plus sign when
// it is positive. A whole number keeps ".0", so it still reads as a float, and negative zero keeps
// its sign. JSON has no NaN or infinity, so both become null.
INSTANTIATE_TEST_SUITE_P(
    ToneForm, JsonFloatTextTest,
    testing::Values(
        FloatCase{0.0f, "0.0"}, FloatCase{-0.0f, "-0.0"}, FloatCase{1.0f, "1.0"}, FloatCase{120.0f, "120.0"},
        FloatCase{1e12f, "1000000000000.0"}, FloatCase{123.456f, "123.456"}, FloatCase{0.5f, "0.5"},
        FloatCase{-3.5f, "-3.5"}, FloatCase{2.5e-5f, "0.000025"}, FloatCase{1e-6f, "0.000001"},
        FloatCase{1e-7f, "1e-7"}, FloatCase{9.9e-7f, "9.9e-7"}, FloatCase{1e13f, "1e+13"},
        FloatCase{1.5e13f, "1.5e+13"}, FloatCase{3.4028235e38f, "3.4028235e+38"}, FloatCase{1e-45f, "1e-45"},
        FloatCase{-1e-7f, "-1e-7"},
        // Never widened: the float nearest 0.1 is 0.1, not 0.10000000149011612.
        FloatCase{0.1f, "0.1"}, FloatCase{0.3f, "0.3"}, FloatCase{1.201f, "1.201"}, FloatCase{0.7f, "0.7"},
        FloatCase{0.63f, "0.63"}, FloatCase{16777216.0f, "16777216.0"}, FloatCase{12.0f, "12.0"},
        // Around the edges of the range written straight in fixed form.
        FloatCase{16777215.0f, "16777215.0"}, FloatCase{8388607.5f, "8388607.5"}, FloatCase{1e-5f, "0.00001"},
        FloatCase{9.999999e-6f, "0.000009999999"}, FloatCase{0.00012345f, "0.00012345"},
        FloatCase{99999.99f, "99999.99"}, FloatCase{-0.0625f, "-0.0625"},
        FloatCase{std::numeric_limits<float>::quiet_NaN(), "null"},
        FloatCase{std::numeric_limits<float>::infinity(), "null"},
        FloatCase{-std::numeric_limits<float>::infinity(), "null"}));

struct DoubleCase {
    double value;
    std::string_view text;
};

class JsonDoubleTextTest : public testing::TestWithParam<DoubleCase> {};

TEST_P(JsonDoubleTextTest, WritesShortestDigitsInTheDocumentLayout) {
    EXPECT_EQ(double_text(GetParam().value), GetParam().text);
}

// Here 1e-5 and 1e15 are still fixed, and 1e-6 and 1e16 take an exponent. 0.10000000149011612 is
// the float 0.1 widened to double: as a double it needs all those digits, which is why floats have
// a form of their own.
INSTANTIATE_TEST_SUITE_P(
    DocumentForm, JsonDoubleTextTest,
    testing::Values(DoubleCase{0.0, "0.0"}, DoubleCase{-0.0, "-0.0"}, DoubleCase{1.0, "1.0"},
                    DoubleCase{120.0, "120.0"}, DoubleCase{12.5, "12.5"}, DoubleCase{0.5, "0.5"},
                    DoubleCase{0.00001, "0.00001"}, DoubleCase{1e-6, "1e-6"}, DoubleCase{0.1, "0.1"},
                    DoubleCase{1e15, "1000000000000000.0"}, DoubleCase{1e16, "1e+16"},
                    DoubleCase{1.5e16, "1.5e+16"}, DoubleCase{1700000000.0, "1700000000.0"},
                    DoubleCase{1700000000.123, "1700000000.123"}, DoubleCase{-2.5, "-2.5"},
                    DoubleCase{3.4028234663852886e38, "3.4028234663852886e+38"},
                    DoubleCase{0.10000000149011612, "0.10000000149011612"}, DoubleCase{5e-324, "5e-324"},
                    DoubleCase{9007199254740991.0, "9007199254740991.0"},
                    DoubleCase{999999999999999.9, "999999999999999.9"}, DoubleCase{0.0001, "0.0001"},
                    DoubleCase{0.000099999, "0.000099999"}, DoubleCase{-1e-5, "-0.00001"},
                    DoubleCase{std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
                    DoubleCase{std::numeric_limits<double>::quiet_NaN(), "null"},
                    DoubleCase{-std::numeric_limits<double>::infinity(), "null"}));

// Each function is given the other's layout, and the switch to an exponent moves with the layout,
// not with the type.
TEST(JsonNumberTextTest, LayoutsDifferOnlyInTheirFixedRange) {
    EXPECT_EQ(double_text(1e-6, float_fixed_form), "0.000001");
    EXPECT_EQ(double_text(1e13, float_fixed_form), "1e+13");
    EXPECT_EQ(float_text(1e-6f, double_fixed_form), "1e-6");
    // The float nearest 1e13 is really 9999999827968. The text keeps its one shortest digit and
    // fills up with zeros.
    EXPECT_EQ(float_text(1e13f, double_fixed_form), "10000000000000.0");
}

TEST(JsonNumberTextTest, IntegersInDecimal) {
    std::string out;
    append_integer_text(out, std::int64_t{0});
    out += ' ';
    append_integer_text(out, std::int64_t{-1});
    out += ' ';
    // The smallest value has no positive counterpart in 64 signed bits, so writing it by negating
    // it first would overflow.
    append_integer_text(out, std::numeric_limits<std::int64_t>::min());
    out += ' ';
    // Taken as signed, this value would come out as -1.
    append_integer_text(out, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(out, "0 -1 -9223372036854775808 18446744073709551615");
}

TEST(JsonNumberTextTest, AppendsToWhatIsThere) {
    std::string out = "x=";
    // The append forms neither clear the string nor put anything between values: 0.25 and 2.0 run
    // together as "0.252.0", and separators are left to the caller.
    append_float_text(out, 0.25f);
    append_double_text(out, 2.0);
    EXPECT_EQ(out, "x=0.252.0");
}

}  // namespace
}  // namespace brindmoor::json
