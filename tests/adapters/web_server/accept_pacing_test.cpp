/*
 * Checks the two parts that tame a run of failed accepts: the growing wait before a retry and the
 * throttle on log lines. Times are passed in as arguments, so no test sleeps.
 */
#include "adapters/web_server/accept_pacing.hpp"

#include <gtest/gtest.h>

namespace brindmoor::adapters {
namespace {

using namespace std::chrono_literals;

TEST(AcceptRetryDelay, DoublesFromTenMillisecondsUpToTheLongest) {
    // The wait is 10 ms doubled for each further failure: the sixth gives 10 * 32 = 320 ms, and
    // the seventh would give 640 ms but meets the cap. The last count shows that huge values
    // neither overflow nor wrap to a short wait.
    const std::pair<unsigned, std::chrono::milliseconds> cases[] = {
        {1, 10ms},
        {2, 20ms},
        {3, 40ms},
        {6, 320ms},
        {7, kLongestAcceptRetry},
        {40, kLongestAcceptRetry},
        {4'000'000'000u, kLongestAcceptRetry},
    };
    for (const auto& [failures, delay] : cases) {
        EXPECT_EQ(accept_retry_delay(failures), delay) << failures;
    }
}

TEST(FailureLogThrottle, LogsTheFirstFailureThenAtMostOneCountingLinePerInterval) {
    FailureLogThrottle throttle(60s);
    const FailureLogThrottle::Clock::time_point start{};
    EXPECT_EQ(throttle.failed(start), 1u);
    // The last step falls at 1000 * 50 ms = 50 s, still inside the 60 s interval.
    for (int i = 1; i <= 1000; ++i) {
        EXPECT_EQ(throttle.failed(start + i * 50ms), std::nullopt) << i;
    }
    EXPECT_EQ(throttle.succeeded(start + 51s), std::nullopt) << "within the interval";
    // The 1000 failures held back plus this one.
    EXPECT_EQ(throttle.failed(start + 60s), 1001u);
    EXPECT_EQ(throttle.succeeded(start + 61s), std::nullopt) << "nothing left to report";

    EXPECT_EQ(throttle.failed(start + 62s), std::nullopt);
    EXPECT_EQ(throttle.failed(start + 63s), std::nullopt);
    // Covers the failures at 62 s and 63 s; the interval runs from the line logged at 60 s.
    EXPECT_EQ(throttle.succeeded(start + 120s), 2u)
        << "a run's tail is reported once the interval has passed";
    EXPECT_EQ(throttle.succeeded(start + 500s), std::nullopt);
}

}  // namespace
}  // namespace brindmoor::adapters
