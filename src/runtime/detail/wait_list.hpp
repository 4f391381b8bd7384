#pragma once

// Suspended coroutines waiting for a change of some shared state. The owner guards the list
// with its own mutex; waiters are resumed on their own executor.
//
// A parked coroutine is held by its own execution context, not by the channel it waits on: it
// waits on a never-expiring Asio timer of its executor, and waking it cancels that timer. So a
// coroutine that waits forever (say, on a channel whose sender it holds itself) is destroyed
// with its io_context instead of leaking through a reference cycle.
//
// A wait honours per-operation cancellation (as emitted by awaitable operators or a bound
// cancellation slot): it then ends with boost::asio::error::operation_aborted, having taken
// nothing from the channel.

#include <algorithm>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace brindmoor::runtime::detail {

// The parking place of one suspended coroutine.
class Parked {
  public:
    explicit Parked(const boost::asio::any_io_executor& executor)
        : timer_(executor, Timer::time_point::max()) {}

    // Ends the wait normally; false when it already ended (woken before, or cancelled).
    bool wake() { return finish(false); }

    // Ends the wait with operation_aborted unless it already ended.
    void abort() { finish(true); }

    bool was_aborted() {
        std::lock_guard lock(mutex_);
        return aborted_;
    }

    template <class Handler>
    void async_wait(Handler&& handler) {
        timer_.async_wait(std::forward<Handler>(handler));
    }

  private:
    using Timer = boost::asio::basic_waitable_timer<std::chrono::steady_clock,
                                                    boost::asio::wait_traits<std::chrono::steady_clock>,
                                                    boost::asio::any_io_executor>;

    bool finish(bool aborted) {
        std::lock_guard lock(mutex_);  // also serialises every use of the timer object
        if (ended_) return false;
        ended_ = true;
        aborted_ = aborted;
        timer_.cancel();
        return true;
    }

    std::mutex mutex_;
    Timer timer_;
    bool ended_ = false;
    bool aborted_ = false;
};

// A channel's reference to one parked coroutine.
class Waiter {
  public:
    // Parks `handler` (a coroutine's completion handler taking an error_code) in its executor's
    // context; the pending timer wait owns the parking place, the channel only a weak reference.
    template <class Handler>
    static Waiter park(Handler&& handler) {
        auto parked = std::make_shared<Parked>(boost::asio::get_associated_executor(handler));
        auto slot = boost::asio::get_associated_cancellation_slot(handler);
        if (slot.is_connected()) {
            slot.assign([weak = std::weak_ptr(parked)](boost::asio::cancellation_type) {
                if (auto target = weak.lock()) target->abort();
            });
        }
        Waiter waiter(parked);
        parked->async_wait([parked, slot, handler = std::forward<Handler>(handler)](
                               const boost::system::error_code&) mutable {
            if (slot.is_connected()) slot.clear();
            const bool aborted = parked->was_aborted();
            std::move(handler)(aborted ? boost::system::error_code(boost::asio::error::operation_aborted)
                                       : boost::system::error_code());
        });
        return waiter;
    }

    // Resumes the coroutine on its own executor. False when it is no longer waiting: it was
    // cancelled, or its context destroyed it.
    bool resume() && {
        auto parked = parked_.lock();
        return parked && parked->wake();
    }

    bool gone() const { return parked_.expired(); }

  private:
    explicit Waiter(const std::shared_ptr<Parked>& parked) : parked_(parked) {}

    std::weak_ptr<Parked> parked_;
};

// Waiters taken out of a list. A vector: an empty one costs no allocation, and a list
// rarely holds more than one waiter.
using Waiters = std::vector<Waiter>;

class WaitList {
  public:
    void add(Waiter waiter) {
        // Waits that ended by cancellation leave entries behind; drop them so the list stays small.
        std::erase_if(waiting_, [](const Waiter& entry) { return entry.gone(); });
        waiting_.push_back(std::move(waiter));
    }
    bool empty() const { return waiting_.empty(); }

    // Takes every waiter out; resume them with resume_all() once the owner's lock is released.
    Waiters take_all() { return std::exchange(waiting_, {}); }

    // Takes the longest-waiting waiter out (the list must not be empty).
    Waiter take_first() {
        Waiter first = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        return first;
    }

  private:
    Waiters waiting_;
};

inline void resume_all(Waiters waiters) {
    for (auto& waiter : waiters) std::move(waiter).resume();
}

// Applies `change` under `mutex`; when it answers true, every waiter of `list` is resumed once
// the lock is released (each on its own executor, never inline).
template <class Mutex, class Change>
void change_and_wake(Mutex& mutex, WaitList& list, Change&& change) {
    Waiters to_wake;
    {
        std::unique_lock lock(mutex);
        if (std::forward<Change>(change)()) to_wake = list.take_all();
    }
    resume_all(std::move(to_wake));
}

// Completes the handler with success soon on its own executor, never inline.
template <class Handler>
void complete_soon(Handler&& handler) {
    auto executor = boost::asio::get_associated_executor(handler);
    boost::asio::post(executor, [handler = std::forward<Handler>(handler)]() mutable {
        std::move(handler)(boost::system::error_code());
    });
}

// Suspends the calling coroutine until the owner resumes it. `ready` is checked under `mutex`
// first: when it already holds, the coroutine is rescheduled at once instead of parked, so a
// change between the caller's own check and this wait is never missed. Throws
// boost::system::system_error (operation_aborted) when the wait is cancelled.
template <class Mutex, class Ready>
boost::asio::awaitable<void> wait_for_change(Mutex& mutex, WaitList& list, Ready ready) {
    return boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&,
                                       void(boost::system::error_code)>(
        [&mutex, &list, ready = std::move(ready)](auto handler) mutable {
            {
                std::unique_lock lock(mutex);
                if (!ready()) {
                    list.add(Waiter::park(std::move(handler)));
                    return;
                }
            }
            complete_soon(std::move(handler));
        },
        boost::asio::use_awaitable);
}

// A channel's receive: tries `attempt` (a non-blocking receive) until it yields a value or an
// error other than "empty", waiting for `ready` in between. The caller keeps the channel's state,
// and so `mutex` and `list`, alive across the wait.
template <class Mutex, class Attempt, class Ready>
boost::asio::awaitable<std::invoke_result_t<Attempt&>> receive_when_ready(Mutex& mutex, WaitList& list,
                                                                          Attempt attempt, Ready ready) {
    for (;;) {
        auto result = attempt();
        if (result || !result.error().is_empty()) co_return result;
        co_await wait_for_change(mutex, list, ready);
    }
}

}  // namespace brindmoor::runtime::detail
