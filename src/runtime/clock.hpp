#pragma once

// Monotonic time, injected so that tests can run in virtual time.

#include <chrono>

namespace brindmoor::runtime {

using Duration = std::chrono::steady_clock::duration;
using TimePoint = std::chrono::steady_clock::time_point;

class Clock {
  public:
    virtual ~Clock() = default;
    // The current monotonic time; never goes backwards. Safe to call from any thread.
    virtual TimePoint now() const = 0;
};

// The machine's monotonic clock.
class SteadyClock final : public Clock {
  public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace brindmoor::runtime
