#pragma once

// One-shot timers behind an interface, so that waiting code runs on real time in the program
// and on virtual time in tests.

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "runtime/clock.hpp"
#include "runtime/detail/wait_list.hpp"

namespace brindmoor::runtime {

enum class TimerOutcome { fired, cancelled };

namespace detail {
// What a timer handle shares with the service that fires it.
struct TimerState {
    explicit TimerState(TimePoint deadline) : deadline(deadline) {}

    const TimePoint deadline;
    std::mutex mutex;
    std::optional<TimerOutcome> outcome;  // set once: fired or cancelled
    WaitList waiting;
    std::function<void()> on_cancel;  // set by the service before the handle is handed out

    // Settles the timer unless it already is; returns whether this call settled it.
    bool settle(TimerOutcome result);
};
}  // namespace detail

// A handle to one pending timer. Copies share the timer: cancelling through any copy cancels it
// for every waiter, and dropping handles does not cancel it. Safe to use from any thread.
class Timer {
  public:
    explicit Timer(std::shared_ptr<detail::TimerState> state) : state_(std::move(state)) {}

    // Waits until the deadline passes (fired) or the timer is cancelled (cancelled); yields at once
    // when that already happened. Resumes on the coroutine's own executor. Cancelling the wait
    // (not the timer) throws operation_aborted and leaves the timer running.
    boost::asio::awaitable<TimerOutcome> wait() const;

    // Cancels the timer unless it already fired; a cancelled timer never fires.
    void cancel() const;

    TimePoint deadline() const { return state_->deadline; }

    // Fired, cancelled, or nothing yet.
    std::optional<TimerOutcome> outcome() const;

  private:
    std::shared_ptr<detail::TimerState> state_;
};

// Starts timers; also the clock the timers run on.
class TimerService : public Clock {
  public:
    // A timer that fires `delay` after now() (at once for a delay of zero or less).
    virtual Timer start_timer(Duration delay) = 0;
};

// Sleeps for `delay` on `timers`. When the sleep itself is cancelled (it lost a race), its timer
// is cancelled too.
boost::asio::awaitable<void> sleep_for(TimerService& timers, Duration delay);

}  // namespace brindmoor::runtime
