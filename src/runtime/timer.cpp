/*
 * Settling records one outcome under the state's mutex and wakes the waiters, which read it back
 * through outcome(). The first of firing and cancelling wins, and later attempts change nothing.
 */
#include "runtime/timer.hpp"

namespace brindmoor::runtime {

namespace detail {
bool TimerState::settle(TimerOutcome result) {
    Waiters to_wake;
    {
        std::lock_guard lock(mutex);
        if (outcome) return false;
        outcome = result;
        to_wake = waiting.take_all();
    }
    // Waiters resume after the lock is released, because they take the same mutex to read the
    // outcome.
    resume_all(std::move(to_wake));
    return true;
}
}  // namespace detail

boost::asio::awaitable<TimerOutcome> Timer::wait() const {
    auto state = state_;
    for (;;) {
        if (auto settled = outcome()) co_return *settled;
        co_await detail::wait_for_change(state->mutex, state->waiting,
                                         [&state] { return state->outcome.has_value(); });
    }
}

void Timer::cancel() const {
    // Only the call that settles the timer runs the hook, which may be empty, as for virtual
    // timers.
    if (state_->settle(TimerOutcome::cancelled) && state_->on_cancel) state_->on_cancel();
}

std::optional<TimerOutcome> Timer::outcome() const {
    std::lock_guard lock(state_->mutex);
    return state_->outcome;
}

boost::asio::awaitable<void> sleep_for(TimerService& timers, Duration delay) {
    const Timer timer = timers.start_timer(delay);
    // A sleep abandoned by cancellation must not leave its timer pending.
    struct CancelOnExit {
        const Timer& timer;
        ~CancelOnExit() { timer.cancel(); }
    } cancel_on_exit{timer};
    co_await timer.wait();
}

}  // namespace brindmoor::runtime
