// Whole seconds and day counts of the proleptic Gregorian calendar in 400-year eras of 146097 days,
// counted from 0000-03-01 so that the leap day ends each counted year.
#include "library/civil_days.hpp"

#include <cmath>
#include <limits>

namespace brindmoor::library {
namespace {

constexpr std::int64_t days_per_era = 146097;
constexpr std::int64_t days_from_0000_03_01_to_1970 = 719468;

std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::int64_t saturating_whole_seconds(double seconds) {
    if (std::isnan(seconds)) return 0;
    const double floored = std::floor(seconds);
    // 2^63 is exact as a double; every value below it converts.
    if (floored >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (floored <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(floored);
}

CivilDate civil_from_days(std::int64_t days) {
    const std::int64_t shifted = days + days_from_0000_03_01_to_1970;
    const std::int64_t era = floor_div(shifted, days_per_era);
    const std::int64_t day_of_era = shifted - era * days_per_era;
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / (days_per_era - 1)) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_index = (5 * day_of_year + 2) / 153;  // 0 is March
    CivilDate date;
    date.day = static_cast<unsigned>(day_of_year - (153 * month_index + 2) / 5 + 1);
    date.month = static_cast<unsigned>(month_index < 10 ? month_index + 3 : month_index - 9);
    date.year = year_of_era + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

std::optional<std::int64_t> days_to_month_start(std::int64_t year, unsigned month) {
    // January and February belong to the count year that began the March before.
    if (month <= 2 && __builtin_sub_overflow(year, 1, &year)) return std::nullopt;
    const std::int64_t era = floor_div(year, 400);
    const std::int64_t year_of_era = year - era * 400;
    const std::int64_t month_index = month > 2 ? month - 3 : month + 9;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + (153 * month_index + 2) / 5;
    std::int64_t era_days = 0;
    std::int64_t days = 0;
    if (__builtin_mul_overflow(era, days_per_era, &era_days)) return std::nullopt;
    if (__builtin_add_overflow(era_days, day_of_era - days_from_0000_03_01_to_1970, &days)) return std::nullopt;
    return days;
}

}  // namespace brindmoor::library
