#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "json/detail/scan.hpp"

namespace brindmoor::json::detail {
namespace {

using Failure = std::unexpected<ScanFailure>;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skip_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}

// Requires at least one digit at `at`; answers the offset behind the digits.
std::expected<std::size_t, ScanFailure> digits(std::string_view text, std::size_t at) {
    if (at >= text.size()) return Failure({ErrorCode::end_of_input, text.size()});
    if (!is_digit(text[at])) return Failure({ErrorCode::invalid_number, at});
    return skip_digits(text, at);
}

// Whether a number text that is out of the 64-bit range is so because it is too small:
// its digits are all zero, or the decimal exponent of its first significant digit is
// negative. The exponent's own digits may be arbitrarily many, so it is read saturating.
bool is_underflow(std::string_view token) {
    std::size_t at = token.starts_with('-') ? 1 : 0;
    std::int64_t leading_exponent = 0;
    if (token[at] == '0') {
        ++at;
        if (at >= token.size() || token[at] != '.') return true;  // a zero
        ++at;
        while (at < token.size() && token[at] == '0') {
            --leading_exponent;
            ++at;
        }
        if (at >= token.size() || !is_digit(token[at])) return true;  // a zero
        --leading_exponent;
    } else {
        const std::size_t end = skip_digits(token, at);
        leading_exponent = static_cast<std::int64_t>(end - at) - 1;
    }
    const std::size_t e = token.find_first_of("eE");
    if (e == std::string_view::npos) return leading_exponent < 0;
    std::size_t exponent_at = e + 1;
    const bool negative = token[exponent_at] == '-';
    if (token[exponent_at] == '-' || token[exponent_at] == '+') ++exponent_at;
    constexpr std::int64_t saturation = std::int64_t{1} << 40;
    std::int64_t exponent = 0;
    for (; exponent_at < token.size(); ++exponent_at) {
        exponent = std::min(saturation, exponent * 10 + (token[exponent_at] - '0'));
    }
    return leading_exponent + (negative ? -exponent : exponent) < 0;
}

// A decimal without exponent and with at most 15 digits, the usual number of a tone or a
// time, converted the quick exact way: its digits make an integer below 2^53 and the
// power of ten it is divided by is at most 10^15, both exact doubles, so the one correctly
// rounded division gives the same double as from_chars. Anything else is left to it.
std::optional<double> short_decimal(std::string_view token) {
    static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::size_t most_digits = 15;
    const bool negative = token.starts_with('-');
    std::uint64_t digits = 0;
    std::size_t digit_count = 0;
    std::optional<std::size_t> fraction_digits;
    for (const char c : token.substr(negative ? 1 : 0)) {
        if (c == '.' && !fraction_digits) {
            fraction_digits = 0;
            continue;
        }
        if (!is_digit(c) || ++digit_count > most_digits) return std::nullopt;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        if (fraction_digits) ++*fraction_digits;
    }
    if (digit_count == 0) return std::nullopt;
    const double magnitude = static_cast<double>(digits) / powers_of_ten[fraction_digits.value_or(0)];
    return negative ? -magnitude : magnitude;
}

std::optional<Number> convert_float(std::string_view token) {
    if (const auto quick = short_decimal(token)) return Number(*quick);
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error == std::errc::result_out_of_range) {
        if (!is_underflow(token)) return std::nullopt;
        return Number(token.starts_with('-') ? -0.0 : 0.0);
    }
    if (error != std::errc{} || end != token.data() + token.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return Number(value);
}

}  // namespace

std::expected<std::size_t, ScanFailure> scan_number(std::string_view text, std::size_t start) {
    std::size_t at = start;
    if (text[at] == '-') ++at;
    if (at >= text.size()) return Failure({ErrorCode::end_of_input, text.size()});
    if (text[at] == '0') {
        ++at;
        if (at < text.size() && is_digit(text[at])) return Failure({ErrorCode::invalid_number, at});
    } else {
        auto end = digits(text, at);
        if (!end) return end;
        at = *end;
    }
    if (at < text.size() && text[at] == '.') {
        auto end = digits(text, at + 1);
        if (!end) return end;
        at = *end;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        auto end = digits(text, at);
        if (!end) return end;
        at = *end;
    }
    return at;
}

std::optional<Number> convert_number(std::string_view token) {
    // (A plain loop: find_first_of searches the three characters once per byte.)
    const bool fraction_or_exponent =
        std::ranges::any_of(token, [](char c) { return c == '.' || c == 'e' || c == 'E'; });
    if (fraction_or_exponent) return convert_float(token);

    const bool negative = token.starts_with('-');
    const std::string_view magnitude_text = negative ? token.substr(1) : token;
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(magnitude_text.data(), magnitude_text.data() + magnitude_text.size(), magnitude);
    if (error != std::errc{} || end != magnitude_text.data() + magnitude_text.size()) {
        return convert_float(token);  // beyond 64 bits: held as a float
    }
    if (!negative) return Number(magnitude);
    constexpr std::uint64_t most_negative_magnitude = std::uint64_t{1} << 63;
    if (magnitude > most_negative_magnitude) return convert_float(token);
    if (magnitude == most_negative_magnitude) return Number(std::numeric_limits<std::int64_t>::min());
    return Number(-static_cast<std::int64_t>(magnitude));
}

}  // namespace brindmoor::json::detail
