/*
 * Each started timer pairs a shared state, settled once, with an Asio timer on the strand. Expiry
 * settles the state as fired; cancelling settles it first, then posts the Asio cancel.
 */
#include "runtime/steady_timer_service.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>

namespace brindmoor::runtime {

SteadyTimerService::SteadyTimerService(boost::asio::any_io_executor executor)
    : strand_(boost::asio::make_strand(std::move(executor))) {}

TimePoint SteadyTimerService::now() const {
    return std::chrono::steady_clock::now();
}

Timer SteadyTimerService::start_timer(Duration delay) {
    const TimePoint deadline = now() + delay;
    auto state = std::make_shared<detail::TimerState>(deadline);
    auto timer = std::make_shared<boost::asio::steady_timer>(strand_, deadline);
    // The Asio timer is touched only on the strand; cancelling from any thread goes through it.
    state->on_cancel = [strand = strand_, weak = std::weak_ptr(timer)] {
        // A strong pointer here would make state and timer own each other while the wait is
        // pending.
        boost::asio::post(strand, [weak] {
            if (auto timer = weak.lock()) timer->cancel();
        });
    };
    boost::asio::post(strand_, [state, timer] {
        timer->async_wait([state, timer](const boost::system::error_code& error) {
            // An aborted wait arrives with an error and settles nothing.
            if (!error) state->settle(TimerOutcome::fired);
        });
    });
    return Timer(std::move(state));
}

}  // namespace brindmoor::runtime
