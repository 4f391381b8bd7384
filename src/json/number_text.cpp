#include "json/number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace brindmoor::json {
namespace {

// The shortest digits of a finite, non-zero value and the decimal exponent of the first.
struct Decimal {
    bool negative = false;
    // At most 17 significant digits; no leading or trailing zeros.
    char digit_buffer[24] = {};
    std::size_t digit_count = 0;
    int exponent = 0;

    std::string_view digits() const { return {digit_buffer, digit_count}; }
};

template <typename Float>
Decimal shortest_decimal(Float value) {
    // Scientific form: [-]d[.ddd]e(+|-)dd, with the shortest round-trip digits.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));

    Decimal decimal;
    std::size_t at = 0;
    if (text[at] == '-') {
        decimal.negative = true;
        ++at;
    }
    const std::size_t e = text.find('e');
    for (; at < e; ++at) {
        if (text[at] != '.') decimal.digit_buffer[decimal.digit_count++] = text[at];
    }
    while (decimal.digit_count > 1 && decimal.digit_buffer[decimal.digit_count - 1] == '0')
        --decimal.digit_count;
    const std::string_view exponent = text.substr(e + (text[e + 1] == '+' ? 2 : 1));
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), decimal.exponent);
    return decimal;
}

template <typename Integer>
void append_integer(std::string& out, Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void append_laid_out(std::string& out, const Decimal& decimal, FixedForm form) {
    if (decimal.negative) out.push_back('-');
    const std::string_view digits = decimal.digits();
    const int count = static_cast<int>(digits.size());
    const int exponent = decimal.exponent;
    if (exponent >= 0 && exponent <= form.max_exponent) {
        if (count <= exponent + 1) {
            out.append(digits);
            out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
            out.append(".0");
        } else {
            out.append(digits.substr(0, static_cast<std::size_t>(exponent + 1)));
            out.push_back('.');
            out.append(digits.substr(static_cast<std::size_t>(exponent + 1)));
        }
    } else if (exponent < 0 && exponent >= form.min_exponent) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
    } else {
        out.push_back(digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(digits.substr(1));
        }
        out.push_back('e');
        out.push_back(exponent < 0 ? '-' : '+');
        append_integer(out, exponent < 0 ? -exponent : exponent);
    }
}

// 10^exponent for the exponents of the usual forms; none outside them.
std::optional<double> power_of_ten(int exponent) {
    static constexpr int lowest = -20;
    static constexpr auto powers = [] {
        std::array<double, 41> table{};
        double power = 1.0;
        for (int e = 0; e <= 20; ++e, power *= 10.0) table[static_cast<std::size_t>(e - lowest)] = power;
        power = 1.0;
        for (int e = 0; e >= lowest; --e, power /= 10.0) table[static_cast<std::size_t>(e - lowest)] = power;
        return table;
    }();
    if (exponent < lowest || exponent > -lowest) return std::nullopt;
    return powers[static_cast<std::size_t>(exponent - lowest)];
}

// Whether `value` lies so far inside the fixed range of `form` that to_chars' shortest
// fixed text is already its laid-out text (but for the ".0" of a whole number): its first
// digit's exponent is in the range whichever way the shortest digits round, and below
// 2^digits every whole number is exact, so the fixed text has no digits beyond the
// shortest ones.
template <typename Float>
bool inside_fixed_range(Float value, FixedForm form) {
    static constexpr double exact_limit =
        static_cast<double>(std::uint64_t{1} << std::numeric_limits<Float>::digits);
    const auto low = power_of_ten(form.min_exponent + 1);
    const auto high = power_of_ten(form.max_exponent);
    const double magnitude = std::fabs(static_cast<double>(value));
    return low && high && magnitude >= *low && magnitude < *high && magnitude < exact_limit;
}

template <typename Float>
void append_fixed(std::string& out, Float value) {
    char buffer[64];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out.append(text);
    if (text.find('.') == std::string_view::npos) out.append(".0");
}

template <typename Float>
void append_shortest(std::string& out, Float value, FixedForm form) {
    if (!std::isfinite(value)) {
        out.append("null");
    } else if (value == 0) {
        out.append(std::signbit(value) ? "-0.0" : "0.0");
    } else if (inside_fixed_range(value, form)) {
        append_fixed(out, value);
    } else {
        append_laid_out(out, shortest_decimal(value), form);
    }
}

}  // namespace

void append_float_text(std::string& out, float value, FixedForm form) {
    append_shortest(out, value, form);
}

void append_double_text(std::string& out, double value, FixedForm form) {
    append_shortest(out, value, form);
}

void append_integer_text(std::string& out, std::int64_t value) {
    append_integer(out, value);
}

void append_integer_text(std::string& out, std::uint64_t value) {
    append_integer(out, value);
}

std::string float_text(float value, FixedForm form) {
    std::string out;
    append_float_text(out, value, form);
    return out;
}

std::string double_text(double value, FixedForm form) {
    std::string out;
    append_double_text(out, value, form);
    return out;
}

}  // namespace brindmoor::json
