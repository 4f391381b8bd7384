/*
 * Turns moments into UTC text and text back into seconds since 1970. Tables feed one parameterised
 * test for each direction, so a new case needs only a row. The writer gives a text even for NaN
 * and infinity, while the reader returns no value for text that breaks its form or ranges. The
 * last test joins the two and expects the seconds to survive.
 */
#include "library/transfer_time.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace brindmoor::library {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

struct FormatCase {
    double seconds;
    std::string text;
};

class FormatTransferTime : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTransferTime, WritesTheUtcText) {
    EXPECT_EQ(format_transfer_time(GetParam().seconds), GetParam().text);
}

// Fractions go down to the earlier second, not towards zero: -0.5 becomes -1, so it reads 23:59:59
// on the last day of 1969. NaN counts as 0. Values beyond 64-bit seconds stop at the nearest
// limit, which gives 1e300 and infinity the same text. The sign counts towards the four characters
// of the year, hence -001.
INSTANTIATE_TEST_SUITE_P(
    Moments, FormatTransferTime,
    ::testing::Values(FormatCase{0.0, "1970-01-01T00:00:00Z"}, FormatCase{86399.9, "1970-01-01T23:59:59Z"},
                      FormatCase{-0.5, "1969-12-31T23:59:59Z"},
                      FormatCase{std::nan(""), "1970-01-01T00:00:00Z"},
                      FormatCase{951782400.0, "2000-02-29T00:00:00Z"},
                      FormatCase{1741539871.0, "2025-03-09T17:04:31Z"},
                      FormatCase{253402300800.0, "10000-01-01T00:00:00Z"},
                      FormatCase{-62167219201.0, "-001-12-31T23:59:59Z"},
                      FormatCase{1e300, "292277026596-12-04T15:30:07Z"},
                      FormatCase{infinity, "292277026596-12-04T15:30:07Z"},
                      FormatCase{-infinity, "-292277022657-01-27T08:29:52Z"}));

// Empty seconds mean the text must be refused, which keeps a refusal apart from a valid 0.0.
struct ParseCase {
    std::string text;
    std::optional<double> seconds;
};

class ParseTransferTime : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTransferTime, ReadsOrRefuses) {
    EXPECT_EQ(parse_transfer_time(GetParam().text), GetParam().seconds) << GetParam().text;
}

constexpr double march_9 = 1741539871.0;      // 2025-03-09T17:04:31Z
constexpr double march_3 = 1740960000.0;      // 2025-03-03T00:00:00Z

// Day 31 is taken even in February and the surplus runs on: 2025 has 28 days there, so it lands on
// March 3. Hour -1 is an hour before midnight. Missing seconds count as 0, giving march_9 - 31,
// and seconds of 60 give 60 - 31 = 29 more.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseTransferTime,
    ::testing::Values(ParseCase{"2025-03-09T17:04:31Z", march_9}, ParseCase{"2025-03-09T17:04:31", march_9},
                      ParseCase{" \t2025-03-09T17:04:31Z\u00a0\n", march_9},
                      ParseCase{"2025-03-09T17:04:31.25Z", march_9 + 0.25},
                      ParseCase{"2025-03-09T17:04Z", march_9 - 31},
                      ParseCase{"+2025-+03-+09T+17:+04:+31Z", march_9},
                      ParseCase{"2025-02-31T00:00:00Z", march_3},
                      ParseCase{"2024-02-31T00:00:00Z", 1709337600.0},  // March 2 of a leap year
                      ParseCase{"2025-03-09T17:04:60Z", march_9 + 29},
                      ParseCase{"2025-03-09T-1:00:00Z", march_9 - 17 * 3600 - 4 * 60 - 31 - 3600},
                      ParseCase{"1970-01-01T00:00:00Z", 0.0}, ParseCase{"0000-01-01T00:00:00Z", -62167219200.0}));

// Each field has its own upper limit: seconds may be 60 but not 61, and hour 24, minute 60 and day
// 32 fail. T and Z must be capitals, and minutes, unlike seconds, cannot be left out.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseTransferTime,
    ::testing::Values(ParseCase{"", std::nullopt}, ParseCase{"2025-03-09t17:04:31Z", std::nullopt},
                      ParseCase{"2025-03-09T17:04:31z", std::nullopt},
                      ParseCase{"2025-03-09 17:04:31Z", std::nullopt},
                      ParseCase{"2025-03-09T17:04:31+01:00", std::nullopt},
                      ParseCase{"2025-03-09T17:04:31.Z", std::nullopt},
                      ParseCase{"2025-03-09T17:04:31.2.5Z", std::nullopt},
                      ParseCase{"2025-03-09T17:04:31:00Z", std::nullopt}, ParseCase{"2025-03-09T17Z", std::nullopt},
                      ParseCase{"2025-03-09T17::31Z", std::nullopt}, ParseCase{"2025-03T17:04:31Z", std::nullopt},
                      ParseCase{"2025-03-09-01T17:04:31Z", std::nullopt},
                      ParseCase{"2025-13-09T17:04:31Z", std::nullopt}, ParseCase{"2025-03-00T17:04:31Z", std::nullopt},
                      ParseCase{"2025-03-32T17:04:31Z", std::nullopt}, ParseCase{"2025-03-09T24:00:00Z", std::nullopt},
                      ParseCase{"2025-03-09T17:60:00Z", std::nullopt}, ParseCase{"2025-03-09T17:04:61Z", std::nullopt},
                      ParseCase{"2025-03-09T17:04:31ZZ", std::nullopt},
                      ParseCase{"2025-03-09T17:04:31 Z", std::nullopt},
                      ParseCase{"2025-03-09T1a:04:31Z", std::nullopt},
                      ParseCase{"2025-03-09T17:04:99999999999999999999Z", std::nullopt}));

// Sums beyond 64 bits read as no time instead of overflowing.
INSTANTIATE_TEST_SUITE_P(
    Overflow, ParseTransferTime,
    ::testing::Values(ParseCase{"9223372036854775807-01-01T00:00:00Z", std::nullopt},
                      ParseCase{"292277026596-12-04T15:30:08Z", std::nullopt},
                      ParseCase{"2025-03-09T-9223372036854775808:00Z", std::nullopt},
                      ParseCase{"2025-03-09T00:-9223372036854775808Z", std::nullopt},
                      ParseCase{"0000-01-01T00:00:-9223372036854775808Z", std::nullopt}));

// Only whole seconds can make the trip, since the writer drops fractions: 86399.9 would come back
// as 86399.
TEST(TransferTime, ReadsBackWhatItWrites) {
    for (double seconds : {0.0, 951782400.0, 1741539871.0, -86400.0, 253402300800.0}) {
        EXPECT_EQ(parse_transfer_time(format_transfer_time(seconds)), seconds);
    }
}

}  // namespace
}  // namespace brindmoor::library
