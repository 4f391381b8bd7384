#pragma once

#include <cstdint>
#include <optional>

namespace brindmoor::library {

// A date of the proleptic Gregorian calendar.
struct CivilDate {
    std::int64_t year = 1970;
    unsigned month = 1;  // 1..12
    unsigned day = 1;    // 1..31
};

// The date `days` days after 1970-01-01 (before it when negative), for any day count
// of a 64-bit second count (|days| <= 2^63 / 86400).
CivilDate civil_from_days(std::int64_t days);

// The whole seconds at or below `seconds`: NaN gives 0, values beyond the 64-bit range
// saturate (infinities included).
std::int64_t saturating_whole_seconds(double seconds);

// Days from 1970-01-01 to the first of `month` (1..12) in `year`; none when the count
// does not fit in 64 bits.
std::optional<std::int64_t> days_to_month_start(std::int64_t year, unsigned month);

}  // namespace brindmoor::library
