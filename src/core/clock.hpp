#pragma once

namespace brindmoor::core {

// Wall-clock time for records that carry a date (library tones, sign-in
// expiry). Distinct from the runtime's monotonic clock, which measures waits.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since 1970-01-01 00:00:00 UTC, with the fraction of the second.
    // Never negative: a system time before 1970 reads as 0.0.
    virtual double now() const = 0;
};

}  // namespace brindmoor::core
