#pragma once

// Timers on the machine's monotonic clock, run by an Asio executor.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/strand.hpp>

#include "runtime/timer.hpp"

namespace brindmoor::runtime {

class SteadyTimerService final : public TimerService {
  public:
    // Timers complete on `executor` (through a strand of it); waiters resume on their own executor.
    explicit SteadyTimerService(boost::asio::any_io_executor executor);

    TimePoint now() const override;
    Timer start_timer(Duration delay) override;

  private:
    boost::asio::strand<boost::asio::any_io_executor> strand_;
};

}  // namespace brindmoor::runtime
