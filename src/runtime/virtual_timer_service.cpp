/*
 * Time here is a number that advance() steps from deadline to deadline, running the io_context
 * between steps. Started timers wait in a map ordered by deadline and start number; take_due()
 * removes the earliest live one and advance() settles it.
 */
#include "runtime/virtual_timer_service.hpp"

#include <algorithm>

namespace brindmoor::runtime {

VirtualTimerService::VirtualTimerService(boost::asio::io_context& context) : context_(context) {}

TimePoint VirtualTimerService::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

Timer VirtualTimerService::start_timer(Duration delay) {
    std::lock_guard lock(mutex_);
    const TimePoint deadline = now_ + std::max(delay, Duration::zero());
    auto state = std::make_shared<detail::TimerState>(deadline);
    queue_.emplace(Key{deadline, started_++}, state);
    return Timer(std::move(state));
}

void VirtualTimerService::advance(Duration by) {
    const TimePoint end = now() + std::max(by, Duration::zero());
    // Handlers already posted may start timers, so they run before the first search for due ones.
    run_until_idle();
    // From 0, advance(10) with timers at 3 and 7 sets now_ to 3, 7, then 10.
    while (auto due = take_due(end)) {
        {
            std::lock_guard lock(mutex_);
            now_ = due->deadline;
        }
        due->settle(TimerOutcome::fired);
        run_until_idle();
    }
    {
        std::lock_guard lock(mutex_);
        now_ = end;
    }
    run_until_idle();
}

void VirtualTimerService::run_until_idle() {
    do {
        // A poll that runs out of work stops the context, and a stopped context runs nothing until
        // restarted.
        context_.restart();
    } while (context_.poll() > 0);
}

std::size_t VirtualTimerService::pending_timers() const {
    std::lock_guard lock(mutex_);
    // Cancelled timers stay queued until their deadline is reached, so they are filtered out here.
    return static_cast<std::size_t>(std::count_if(queue_.begin(), queue_.end(), [](const auto& entry) {
        std::lock_guard timer_lock(entry.second->mutex);
        return !entry.second->outcome.has_value();
    }));
}

std::shared_ptr<detail::TimerState> VirtualTimerService::take_due(TimePoint limit) {
    std::lock_guard lock(mutex_);
    while (!queue_.empty() && queue_.begin()->first.first <= limit) {
        auto state = std::move(queue_.begin()->second);
        queue_.erase(queue_.begin());
        std::lock_guard timer_lock(state->mutex);
        if (!state->outcome) return state;
    }
    return nullptr;
}

}  // namespace brindmoor::runtime
