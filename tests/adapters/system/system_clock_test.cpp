/*
 * Checks the conversion of time points to seconds as a double, then the clock built on it. Times
 * before the epoch must come out as 0.0, not negative.
 */
#include "adapters/system/system_clock.hpp"

#include <gtest/gtest.h>

namespace brindmoor::adapters {
namespace {

using namespace std::chrono;
using Time = system_clock::time_point;

struct ClockCase {
    const char* name;
    Time time;
    double seconds;

    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }
};

class SecondsSince1970Test : public testing::TestWithParam<ClockCase> {};

TEST_P(SecondsSince1970Test, KeepsTheFractionAndNeverGoesBelowZero) {
    EXPECT_DOUBLE_EQ(seconds_since_1970(GetParam().time), GetParam().seconds);
}

// The casts are needed where the clock's tick is coarser than a nanosecond, as the conversion
// would then not be implicit.
INSTANTIATE_TEST_SUITE_P(
    Times, SecondsSince1970Test,
    testing::Values(ClockCase{"Epoch", Time{}, 0.0}, ClockCase{"HalfSecondAfter", Time{milliseconds(500)}, 0.5},
                    ClockCase{"TenthOfAMicrosecond", Time{duration_cast<system_clock::duration>(nanoseconds(100))}, 1e-7},
                    ClockCase{"BeforeEpoch", Time{-seconds(1)}, 0.0},
                    ClockCase{"JustBeforeEpoch", Time{-duration_cast<system_clock::duration>(nanoseconds(100))}, 0.0},
                    ClockCase{"Recent", Time{seconds(1'765'870'000) + milliseconds(250)}, 1'765'870'000.25}),
    [](const auto& info) { return info.param.name; });

TEST(SystemClock, ReadsTheWallClock) {
    // Reading the clock on both sides brackets the tested value without a tolerance, as long as
    // nobody sets the clock back meanwhile.
    const double before = seconds_since_1970(system_clock::now());
    const double now = SystemClock().now();
    const double after = seconds_since_1970(system_clock::now());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

}  // namespace
}  // namespace brindmoor::adapters
