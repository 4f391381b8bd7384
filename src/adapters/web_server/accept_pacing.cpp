/*
 * Computes the growing pause between failed accepts and batches failure reports by time.
 */
#include "adapters/web_server/accept_pacing.hpp"

#include <algorithm>
#include <utility>

namespace brindmoor::adapters {

std::chrono::milliseconds accept_retry_delay(unsigned failures_in_a_row) {
    constexpr std::chrono::milliseconds kFirst{10};
    // Capped well before the shift could overflow; the result is capped lower still.
    const unsigned doublings = std::min(failures_in_a_row > 0 ? failures_in_a_row - 1 : 0u, 16u);
    // Three failures give two doublings, so 40 ms; the seventh would give 640 ms and is held to
    // 500.
    return std::min(kFirst * (1u << doublings), kLongestAcceptRetry);
}

std::optional<std::uint64_t> FailureLogThrottle::failed(Clock::time_point now) {
    ++unreported_;
    return take_if_due(now);
}

std::optional<std::uint64_t> FailureLogThrottle::succeeded(Clock::time_point now) {
    return take_if_due(now);
}

std::optional<std::uint64_t> FailureLogThrottle::take_if_due(Clock::time_point now) {
    // When no line is due the count is kept, so a later call, even a success, reports it.
    if (unreported_ == 0 || (last_line_ && now - *last_line_ < interval_)) return std::nullopt;
    last_line_ = now;
    return std::exchange(unreported_, 0);
}

}  // namespace brindmoor::adapters
