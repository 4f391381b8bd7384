#pragma once

// How the server keeps going when accepting connections fails (no descriptors left,
// for one): it waits longer after each failure in a row instead of retrying at once,
// and logs a run of failures as a few lines that count them instead of one line each.

#include <chrono>
#include <cstdint>
#include <optional>

namespace brindmoor::adapters {

// The wait before accepting again after `failures_in_a_row` (from 1) failed accepts:
// 10 ms, doubling each time, at most kLongestAcceptRetry.
inline constexpr std::chrono::milliseconds kLongestAcceptRetry{500};
std::chrono::milliseconds accept_retry_delay(unsigned failures_in_a_row);

// Decides which failures of a recurring kind get a log line: at most one line per
// interval, each counting the failures since the line before. Not thread-safe.
class FailureLogThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    explicit FailureLogThrottle(Clock::duration interval) : interval_(interval) {}

    // A failure at `now`. When a line is due (no line yet, or the interval has passed
    // since the last one), the number of failures it reports: all since the last line.
    std::optional<std::uint64_t> failed(Clock::time_point now);

    // A success at `now`: the failures not reported yet, when a line is due for them.
    std::optional<std::uint64_t> succeeded(Clock::time_point now);

  private:
    std::optional<std::uint64_t> take_if_due(Clock::time_point now);

    Clock::duration interval_;
    std::optional<Clock::time_point> last_line_;
    std::uint64_t unreported_ = 0;
};

}  // namespace brindmoor::adapters
