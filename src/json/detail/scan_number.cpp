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

// What a scan gathers on the way through a number.
struct NumberScan {
    std::size_t end = 0;  // the offset just behind the number
    bool negative = false;
    bool has_fraction = false;
    bool has_exponent = false;
    // The integer and fraction digits as one integer; exact while there are at most 19.
    std::uint64_t significand = 0;
    std::size_t digit_count = 0;
    std::size_t fraction_digits = 0;
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skip_digits(std::string_view token, std::size_t at) {
    while (at < token.size() && is_digit(token[at])) ++at;
    return at;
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

std::optional<Number> convert_float(std::string_view token) {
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

// Requires at least one digit at `at` and passes over the digits, gathering them into
// `scan`; answers the offset behind them.
std::expected<std::size_t, ScanFailure> gather_digits(std::string_view text, std::size_t at,
                                                      NumberScan& scan) {
    if (at >= text.size()) return Failure({ErrorCode::end_of_input, text.size()});
    if (!is_digit(text[at])) return Failure({ErrorCode::invalid_number, at});
    const std::size_t first = at;
    for (; at < text.size() && is_digit(text[at]); ++at) {
        scan.significand = scan.significand * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    scan.digit_count += at - first;
    return at;
}

// An integer of at most 19 digits, whose gathered significand is exact; none for a
// negative one beyond the 64-bit range.
std::optional<Number> exact_integer(const NumberScan& scan) {
    constexpr std::uint64_t most_negative_magnitude = std::uint64_t{1} << 63;
    if (!scan.negative) return Number(scan.significand);
    if (scan.significand < most_negative_magnitude)
        return Number(-static_cast<std::int64_t>(scan.significand));
    if (scan.significand == most_negative_magnitude) return Number(std::numeric_limits<std::int64_t>::min());
    return std::nullopt;
}

// A decimal without exponent and with at most 15 digits, the usual number of a tone or a
// time, converted the quick exact way: its digits make an integer below 2^53 and the
// power of ten it is divided by is at most 10^15, both exact doubles, so the one correctly
// rounded division gives the same double as from_chars.
double exact_short_decimal(const NumberScan& scan) {
    static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double magnitude = static_cast<double>(scan.significand) / powers_of_ten[scan.fraction_digits];
    return scan.negative ? -magnitude : magnitude;
}

// Kept in this file's callers, so the gathered fields stay in registers.
[[gnu::always_inline]] inline std::expected<NumberScan, ScanFailure> scan(std::string_view text,
                                                                          std::size_t start) {
    NumberScan scan{.negative = text[start] == '-'};
    std::size_t at = scan.negative ? start + 1 : start;
    if (at >= text.size()) return Failure({ErrorCode::end_of_input, text.size()});
    if (text[at] == '0') {
        ++at;
        scan.digit_count = 1;
        if (at < text.size() && is_digit(text[at])) return Failure({ErrorCode::invalid_number, at});
    } else {
        auto end = gather_digits(text, at, scan);
        if (!end) return Failure(end.error());
        at = *end;
    }
    if (at < text.size() && text[at] == '.') {
        scan.has_fraction = true;
        const std::size_t integer_digits = scan.digit_count;
        auto end = gather_digits(text, at + 1, scan);
        if (!end) return Failure(end.error());
        at = *end;
        scan.fraction_digits = scan.digit_count - integer_digits;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        scan.has_exponent = true;
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        NumberScan exponent{};
        auto end = gather_digits(text, at, exponent);
        if (!end) return Failure(end.error());
        at = *end;
    }
    scan.end = at;
    return scan;
}

[[gnu::always_inline]] inline std::optional<Number> convert(std::string_view text, std::size_t start,
                                                            const NumberScan& scan) {
    constexpr std::size_t exact_integer_digits = 19;
    constexpr std::size_t exact_decimal_digits = 15;
    if (!scan.has_exponent) {
        if (!scan.has_fraction && scan.digit_count <= exact_integer_digits) {
            if (auto integer = exact_integer(scan)) return integer;
        }
        if (scan.has_fraction && scan.digit_count <= exact_decimal_digits) {
            return Number(exact_short_decimal(scan));
        }
    }
    // Longer numbers from their text: an integer is unsigned while it fits 64 bits and
    // a float beyond, as is every number with a fraction or an exponent.
    const std::string_view token = text.substr(start, scan.end - start);
    if (!scan.negative && !scan.has_fraction && !scan.has_exponent) {
        std::uint64_t magnitude = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), magnitude);
        if (error == std::errc{} && end == token.data() + token.size()) return Number(magnitude);
    }
    return convert_float(token);
}

}  // namespace

std::expected<std::size_t, ScanFailure> scan_number(std::string_view text, std::size_t start) {
    const auto scanned = scan(text, start);
    if (!scanned) return Failure(scanned.error());
    return scanned->end;
}

std::expected<ReadNumber, ScanFailure> read_number(std::string_view text, std::size_t start) {
    const auto scanned = scan(text, start);
    if (!scanned) return Failure(scanned.error());
    const auto value = convert(text, start, *scanned);
    if (!value) return Failure({ErrorCode::number_out_of_range, scanned->end - 1});
    return ReadNumber{*value, scanned->end};
}

}  // namespace brindmoor::json::detail
