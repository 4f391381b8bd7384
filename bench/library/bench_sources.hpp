#pragma once

#include <cstddef>
#include <string>

#include "core/clock.hpp"
#include "core/id_generator.hpp"

namespace brindmoor::library::bench {

// A clock that always shows the same moment.
class FixedClock final : public core::Clock {
  public:
    double now() const override { return 1800000000.0; }
};

// Ids "bench-1", "bench-2", ...
class CountingIds final : public core::IdGenerator {
  public:
    std::string new_id() override { return "bench-" + std::to_string(++drawn_); }

  private:
    std::size_t drawn_ = 0;
};

}  // namespace brindmoor::library::bench
