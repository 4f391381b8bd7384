#pragma once

// Scanning a number and converting the usual ones in the same pass. Inline, so the reader
// keeps what the scan gathers in registers and builds the number where it returns it: a
// number stored field by field and copied whole right after makes the copy wait for the
// stores. The scan and the conversion are always inlined: left to itself the compiler
// keeps them out of line, and the scan's result then goes through memory.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string_view>

#include "json/detail/scan.hpp"
#include "json/number.hpp"

namespace brindmoor::json::detail {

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

// The value of a scanned number from its text, for the numbers read_number does not
// convert itself; none when it is beyond the 64-bit float range.
std::optional<Number> convert_number_text(std::string_view token, const NumberScan& scan);

inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Requires at least one digit at `at` and passes over the digits, gathering them into
// `scan`; answers the offset behind them.
inline std::expected<std::size_t, ScanFailure> gather_digits(std::string_view text, std::size_t at,
                                                             NumberScan& scan) {
    if (at >= text.size()) return std::unexpected(ScanFailure{ErrorCode::end_of_input, text.size()});
    if (!is_digit(text[at])) return std::unexpected(ScanFailure{ErrorCode::invalid_number, at});
    const std::size_t first = at;
    for (; at < text.size() && is_digit(text[at]); ++at) {
        scan.significand = scan.significand * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    scan.digit_count += at - first;
    return at;
}

// Scans the number that starts at `start` by the RFC's grammar.
[[gnu::always_inline]] inline std::expected<NumberScan, ScanFailure> scan_number_fields(std::string_view text,
                                                                                        std::size_t start) {
    using Failure = std::unexpected<ScanFailure>;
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

// An integer of at most 19 digits, whose gathered significand is exact; none for a
// negative one beyond the 64-bit range.
inline std::optional<Number> exact_integer(const NumberScan& scan) {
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
inline double exact_short_decimal(const NumberScan& scan) {
    static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double magnitude = static_cast<double>(scan.significand) / powers_of_ten[scan.fraction_digits];
    return scan.negative ? -magnitude : magnitude;
}

struct ReadNumber {
    Number value;
    std::size_t end;  // the offset just behind the number
};

// Scans the number that starts at `start` and converts it; number_out_of_range, on its
// last byte, when it is beyond the 64-bit float range.
[[gnu::always_inline]] inline std::expected<ReadNumber, ScanFailure> read_number(std::string_view text,
                                                                                 std::size_t start) {
    constexpr std::size_t exact_integer_digits = 19;
    constexpr std::size_t exact_decimal_digits = 15;
    const auto scan = scan_number_fields(text, start);
    if (!scan) return std::unexpected(scan.error());
    if (!scan->has_exponent) {
        if (!scan->has_fraction && scan->digit_count <= exact_integer_digits) {
            if (const auto integer = exact_integer(*scan)) return ReadNumber{*integer, scan->end};
        }
        if (scan->has_fraction && scan->digit_count <= exact_decimal_digits) {
            return ReadNumber{Number(exact_short_decimal(*scan)), scan->end};
        }
    }
    const auto value = convert_number_text(text.substr(start, scan->end - start), *scan);
    if (!value) return std::unexpected(ScanFailure{ErrorCode::number_out_of_range, scan->end - 1});
    return ReadNumber{*value, scan->end};
}

}  // namespace brindmoor::json::detail
