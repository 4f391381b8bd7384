#pragma once

#include "mellix/port.hpp"
#include "runtime/timer.hpp"

namespace brindmoor::mellix {

// The assistant's clock on the runtime's timers; its origin is the moment it is made.
// The timer service must outlive it.
class TimerAssistantClock final : public AssistantClock {
  public:
    explicit TimerAssistantClock(runtime::TimerService& timers) : timers_(timers), origin_(timers.now()) {}

    boost::asio::awaitable<void> sleep(Duration duration) override { return runtime::sleep_for(timers_, duration); }

    Duration now() const override {
        const Duration elapsed = timers_.now() - origin_;
        return elapsed < Duration::zero() ? Duration::zero() : elapsed;
    }

  private:
    runtime::TimerService& timers_;
    runtime::TimePoint origin_;
};

}  // namespace brindmoor::mellix
