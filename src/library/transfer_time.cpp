/*
 * Turns seconds since 1970 into UTC date text and back. Writing floors the value, splits it into a
 * day number and a second of the day, and fills a fixed buffer field by field. Reading cuts the
 * trimmed text at "T", "-" and ":", checks each field, and sums the parts in 64 bits, so that an
 * overflow yields no value instead of a wrong one. The reader accepts more than the writer makes,
 * but no year with a minus.
 */
#include "library/transfer_time.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

#include "library/civil_days.hpp"
#include "library/text_case.hpp"

namespace brindmoor::library {
namespace {

constexpr std::int64_t seconds_per_day = 86400;

// Writes `value` with leading zeros up to `width` digits at `at`; answers the end.
char* put_padded(char* at, std::uint64_t value, std::size_t width) {
    // Twenty digits hold the largest unsigned 64-bit value, so to_chars cannot run out of room
    // here.
    char digits[20];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto count = static_cast<std::size_t>(end - digits);
    // The width is a minimum: 7 at width 2 gives "07", while a year of 12345 at width 4 keeps its
    // five digits.
    if (count < width) at = std::fill_n(at, width - count, '0');
    return std::copy(static_cast<const char*>(digits), end, at);
}

// A negative year takes its minus out of the four places: -1 becomes "-001", and -12345 becomes
// "-12345".
char* put_year(char* at, std::int64_t year) {
    if (year >= 0) return put_padded(at, static_cast<std::uint64_t>(year), 4);
    *at++ = '-';
    // Subtracting as unsigned gives the magnitude even for the most negative value, which has no
    // positive signed counterpart.
    return put_padded(at, 0 - static_cast<std::uint64_t>(year), 3);
}

// Always answers at least one part, and keeps empty ones: "2024--05" gives "2024", "" and "05",
// and parse_integer then refuses the empty part. The parts are views into `text`.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

bool all_ascii_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// One or more ASCII digits with an optional leading "+" (and "-" when allowed),
// within the 64-bit signed range.
std::optional<std::int64_t> parse_integer(std::string_view text, bool minus_allowed) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || (minus_allowed && text.front() == '-'))) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Also refuses a second sign: "+-5" reaches this line as "-5".
    if (!all_ascii_digits(text)) return std::nullopt;
    // Parse the magnitude unsigned so that the most negative value reads too.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Digits too many for 64 unsigned bits end here; the signed limits are checked below.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
    if (!negative) {
        if (magnitude > largest) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > largest + 1) return std::nullopt;
    // A magnitude of 2^63 does not fit the signed type, so it cannot be cast and then negated like
    // the others.
    return magnitude == largest + 1 ? std::numeric_limits<std::int64_t>::min()
                                    : -static_cast<std::int64_t>(magnitude);
}

// Passes an empty value through, so callers can chain it onto parse_integer and test once.
std::optional<std::int64_t> in_range(std::optional<std::int64_t> value, std::int64_t low, std::int64_t high) {
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// The digits after the point as a fraction of a second.
std::optional<double> parse_fraction(std::string_view digits) {
    if (!all_ascii_digits(digits)) return std::nullopt;
    // Prefixing "0." keeps leading zeros significant: "05" reads as 0.05, not 0.5.
    const std::string text = "0." + std::string(digits);
    double fraction = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), fraction);
    return fraction;
}

struct ClockTime {
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
};

// "H:M" or "H:M:S"; no lower bounds, as the sum tolerates them.
std::optional<ClockTime> parse_clock(std::string_view text) {
    const auto parts = split(text, ':');
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    const auto hour = in_range(parse_integer(parts[0], true), lowest, 23);
    const auto minute = in_range(parse_integer(parts[1], true), lowest, 59);
    // A second of 60 is let through and simply counts on: 23:59:60 sums to 86400, the next
    // midnight.
    const auto second = parts.size() == 3 ? in_range(parse_integer(parts[2], true), lowest, 60)
                                          : std::optional<std::int64_t>(0);
    if (!hour || !minute || !second) return std::nullopt;
    return ClockTime{*hour, *minute, *second};
}

// Adds `count` units of `unit` seconds to `total`; false on overflow.
bool add_scaled(std::int64_t& total, std::int64_t count, std::int64_t unit) {
    std::int64_t scaled = 0;
    // After a false answer `total` may hold a wrapped sum, so the caller must drop it.
    return !__builtin_mul_overflow(count, unit, &scaled) && !__builtin_add_overflow(total, scaled, &total);
}

}  // namespace

TransferTimeText::TransferTimeText(double seconds) {
    const std::int64_t whole = saturating_whole_seconds(seconds);
    std::int64_t days = whole / seconds_per_day;
    std::int64_t second_of_day = whole % seconds_per_day;
    // Division rounds toward zero, so times before 1970 need a step back: -1 gives day 0 and
    // second -1, which become day -1 and second 86399, or 1969-12-31T23:59:59Z.
    if (second_of_day < 0) {
        second_of_day += seconds_per_day;
        days -= 1;
    }
    const CivilDate date = civil_from_days(days);
    const auto of_day = static_cast<std::uint64_t>(second_of_day);
    char* at = put_year(text_.data(), date.year);
    *at++ = '-';
    at = put_padded(at, date.month, 2);
    *at++ = '-';
    at = put_padded(at, date.day, 2);
    *at++ = 'T';
    at = put_padded(at, of_day / 3600, 2);
    *at++ = ':';
    at = put_padded(at, of_day % 3600 / 60, 2);
    *at++ = ':';
    at = put_padded(at, of_day % 60, 2);
    *at++ = 'Z';
    size_ = static_cast<std::size_t>(at - text_.data());
}

bool TransferTimeText::reads_back() const {
    // Years 0 to 9999 give the 20 characters of YYYY-MM-DDTHH:MM:SSZ, which always read
    // back; only a year beyond them (or before year 0, which never reads) needs the reader.
    constexpr std::size_t four_digit_year_size = 20;
    // The first character matters too: "-001" is also four characters long, so years -1 to -999
    // have the same length yet do not read back.
    if (size_ == four_digit_year_size && text_[0] != '-') return true;
    return parse_transfer_time(view()).has_value();
}

std::string format_transfer_time(double seconds) {
    return std::string(TransferTimeText(seconds).view());
}

std::optional<double> parse_transfer_time(std::string_view text) {
    text = trim_white_space(text);
    const std::size_t t_at = text.find('T');
    if (t_at == std::string_view::npos) return std::nullopt;

    const auto date = split(text.substr(0, t_at), '-');
    // A year with a minus fails here, as its sign splits off an empty fourth part.
    if (date.size() != 3) return std::nullopt;
    const auto year = parse_integer(date[0], false);
    const auto month = in_range(parse_integer(date[1], false), 1, 12);
    const auto day = in_range(parse_integer(date[2], false), 1, 31);
    if (!year || !month || !day) return std::nullopt;

    std::string_view time = text.substr(t_at + 1);
    if (!time.empty() && time.back() == 'Z') time.remove_suffix(1);
    double fraction = 0.0;
    // The fraction is cut off before the clock is split, so it may also follow the minutes:
    // "12:30.5" reads as half a second past 12:30. A point without digits is refused.
    if (const std::size_t point = time.find('.'); point != std::string_view::npos) {
        const auto read = parse_fraction(time.substr(point + 1));
        if (!read) return std::nullopt;
        fraction = *read;
        time = time.substr(0, point);
    }
    const auto clock = parse_clock(time);
    if (!clock) return std::nullopt;

    // Days past the month's length simply count on into the next month.
    auto days = days_to_month_start(*year, static_cast<unsigned>(*month));
    // The first of the month is day 1, hence the -1: 2023-02-30 is 29 days after February 1, which
    // is March 2.
    if (!days || __builtin_add_overflow(*days, *day - 1, &*days)) return std::nullopt;
    std::int64_t total = 0;
    if (!add_scaled(total, *days, seconds_per_day) || !add_scaled(total, clock->hour, 3600) ||
        !add_scaled(total, clock->minute, 60) || !add_scaled(total, clock->second, 1)) {
        return std::nullopt;
    }
    // The fraction counts forward in time even before 1970: 23:59:59.5 on 1969-12-31 is -1 + 0.5 =
    // -0.5.
    return static_cast<double>(total) + fraction;
}

}  // namespace brindmoor::library
