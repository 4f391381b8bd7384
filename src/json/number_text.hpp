#pragma once

#include <cstdint>
#include <string>

namespace brindmoor::json {

// The decimal exponents, of the first significant digit, for which a float is written
// in fixed form; outside them the exponent form is used. Both forms start from the
// shortest digits that read back as the same value (of two such, the nearer one).
//
//   zero                       0.0 (-0.0 for negative zero)
//   0 <= E <= max, whole       the digits, zeros up to E + 1 digits, ".0"   120.0
//   0 <= E <= max, fraction    the first E + 1 digits, ".", the others      12.5
//   min <= E < 0               "0.", -E - 1 zeros, the digits               0.000025
//   otherwise                  d1, "." and the other digits when there are any,
//                              "e", "+" or "-", |E| without leading zeros   1.5e+13, 1e-7
//
// A negative value gets a leading "-".
struct FixedForm {
    int min_exponent;
    int max_exponent;

    friend bool operator==(const FixedForm&, const FixedForm&) = default;
};

// The layout of 32-bit floats in the tone JSON form (1e-6 is 0.000001, 1e13 is 1e+13).
inline constexpr FixedForm float_fixed_form{-6, 12};

// The layout of 64-bit floats in documents (1e-6 is 1e-6, 1e15 is 1000000000000000.0,
// 1e16 is 1e+16).
inline constexpr FixedForm double_fixed_form{-5, 15};

// Appends the shortest text of a 32-bit float. The value is never widened first, so the
// float nearest 0.1 is written 0.1. A value that is not finite is written as null.
void append_float_text(std::string& out, float value, FixedForm form = float_fixed_form);

// Appends the shortest text of a 64-bit float; not finite: null.
void append_double_text(std::string& out, double value, FixedForm form = double_fixed_form);

// Appends an integer in decimal, with "-" when negative, without leading zeros.
void append_integer_text(std::string& out, std::int64_t value);
void append_integer_text(std::string& out, std::uint64_t value);

// Convenience forms that return the text.
std::string float_text(float value, FixedForm form = float_fixed_form);
std::string double_text(double value, FixedForm form = double_fixed_form);

}  // namespace brindmoor::json
