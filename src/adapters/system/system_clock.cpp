/*
 * Turns wall-clock readings into seconds as a double, clamping those before 1970 to zero.
 */
#include "adapters/system/system_clock.hpp"

namespace brindmoor::adapters {

double seconds_since_1970(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto since_epoch = duration_cast<nanoseconds>(time.time_since_epoch());
    if (since_epoch < nanoseconds::zero()) {
        return 0.0;
    }
    // Converted in two parts so that the large nanosecond count is never rounded as a whole:
    // 1,500,000,000 ns gives 1 and 500,000,000, hence 1.5.
    const auto whole = duration_cast<seconds>(since_epoch);
    const auto fraction = since_epoch - whole;
    return static_cast<double>(whole.count()) + static_cast<double>(fraction.count()) / 1e9;
}

double SystemClock::now() const {
    return seconds_since_1970(std::chrono::system_clock::now());
}

}  // namespace brindmoor::adapters
