#pragma once

// Timers on a virtual clock that only moves when a test calls advance(): seconds of waiting run
// instantly and deterministically. Meant for one io_context run by the calling thread.

#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "runtime/timer.hpp"

namespace brindmoor::runtime {

class VirtualTimerService final : public TimerService {
  public:
    // The clock starts at TimePoint{} (the zero of steady_clock). `context` is the io_context
    // that the coroutines under test run on; advance() runs it.
    explicit VirtualTimerService(boost::asio::io_context& context);

    TimePoint now() const override;
    Timer start_timer(Duration delay) override;

    // Moves the clock forward by `by`. Every timer due on the way fires in deadline order (ties in
    // the order the timers were started), each at its own deadline: now() equals that deadline
    // while the io_context runs until idle after the firing, so woken coroutines may start further
    // timers, which fire within this same call when they fall due before its end. Cancelled timers
    // never fire. Finally now() is the old time plus `by` and the io_context is run until idle.
    void advance(Duration by);

    // Runs every handler ready on the io_context, including those they post, until none is left.
    void run_until_idle();

    // Timers neither fired nor cancelled.
    std::size_t pending_timers() const;

  private:
    using Key = std::pair<TimePoint, std::uint64_t>;  // deadline, start order

    // The earliest timer due at or before `limit` that is not cancelled, taken out of the queue.
    std::shared_ptr<detail::TimerState> take_due(TimePoint limit);

    boost::asio::io_context& context_;
    mutable std::mutex mutex_;
    TimePoint now_{};
    std::uint64_t started_ = 0;
    std::map<Key, std::shared_ptr<detail::TimerState>> queue_;
};

}  // namespace brindmoor::runtime
