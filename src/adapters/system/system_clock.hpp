#pragma once

#include "core/clock.hpp"

#include <chrono>

namespace brindmoor::adapters {

// Seconds since 1970 for a wall-clock reading; 0.0 for a reading before 1970.
double seconds_since_1970(std::chrono::system_clock::time_point time);

// The system's wall clock at its finest resolution.
class SystemClock final : public core::Clock {
public:
    double now() const override;
};

}  // namespace brindmoor::adapters
