/*
 * Runs the timers on a real io_context and clock. Each wait is spawned with a future, and the test
 * thread drives it by running the context, so the outcome is ready once run returns.
 */
#include "runtime/steady_timer_service.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <thread>

namespace brindmoor::runtime {
namespace {

using namespace std::chrono_literals;

TEST(SteadyTimerService, TimerFiresAfterItsDelay) {
    boost::asio::io_context context;
    SteadyTimerService timers(context.get_executor());
    const TimePoint started = timers.now();
    auto timer = timers.start_timer(1ms);
    auto outcome = boost::asio::co_spawn(context, timer.wait(), boost::asio::use_future);
    context.run();
    EXPECT_EQ(outcome.get(), TimerOutcome::fired);
    // Only lower bounds are checked, since a real timer may fire late but not early.
    EXPECT_GE(timer.deadline(), started + 1ms);
    EXPECT_GE(timers.now(), timer.deadline());
}

TEST(SteadyTimerService, CancelFromAnotherThreadEndsTheWaitAndReleasesTheContext) {
    boost::asio::io_context context;
    SteadyTimerService timers(context.get_executor());
    // With an hour to go, only the cancellation can end the wait in reasonable time. The other
    // thread cancels through a copy of the timer, so copies must share one state.
    auto timer = timers.start_timer(1h);
    auto outcome = boost::asio::co_spawn(context, timer.wait(), boost::asio::use_future);
    context.poll();  // the wait is parked
    std::thread([timer] { timer.cancel(); }).join();
    context.run();  // returns only once the Asio timer is cancelled too
    EXPECT_EQ(outcome.get(), TimerOutcome::cancelled);
}

}  // namespace
}  // namespace brindmoor::runtime
