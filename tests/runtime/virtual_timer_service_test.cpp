/*
 * Drives timers by a virtual clock that moves only when the test advances the loop, so exact times
 * can be checked without real waiting. An advance stops at each deadline on its way, lets the
 * woken tasks run, and then goes on, which is why a task can cancel or start timers that matter
 * within the same advance. Most tests read the results from a log filled by one task per timer.
 */
#include "runtime/virtual_timer_service.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/runtime/test_loop.hpp"

namespace brindmoor::runtime {
namespace {

using namespace std::chrono_literals;
using testing::TestLoop;

// The time is an offset from the clock's start, so expected values can be written as plain
// durations.
struct Firing {
    std::string name;
    Duration at;
    friend bool operator==(const Firing&, const Firing&) = default;
};

// GoogleTest finds this function by argument-dependent lookup and uses it in failure messages,
// where a firing of "a" after 100 ms reads a@100ms.
void PrintTo(const Firing& firing, std::ostream* out) {
    *out << firing.name << "@" << std::chrono::duration_cast<std::chrono::milliseconds>(firing.at).count()
         << "ms";
}

// Records, for every timer that fires, its name and the virtual time seen when it woke.
class TimerLog {
  public:
    explicit TimerLog(TestLoop& loop) : loop_(loop) {}

    Timer start(std::string name, Duration delay) {
        auto timer = loop_.timers().start_timer(delay);
        // The task keeps its own copy of the timer and a pointer to this log, so the log must stay
        // in place while the loop runs. A cancelled timer ends the task without an entry.
        loop_.spawn([this, timer, name = std::move(name)]() -> boost::asio::awaitable<void> {
            if (co_await timer.wait() == TimerOutcome::fired) fired.push_back({name, since_start()});
        });
        return timer;
    }

    Duration since_start() const { return loop_.timers().now() - TimePoint{}; }

    std::vector<Firing> fired;

  private:
    TestLoop& loop_;
};

TEST(VirtualTimerService, FiresDueTimersInDeadlineOrderEachAtItsOwnDeadline) {
    TestLoop loop;
    TimerLog log(loop);
    log.start("c", 300ms);
    log.start("a", 100ms);
    log.start("b1", 200ms);
    log.start("b2", 200ms);  // same deadline: creation order
    log.start("later", 2s);
    // Lets every task reach its wait before time moves.
    loop.run_until_idle();

    loop.advance(1s);
    // One advance passes four deadlines, and each task sees its own: "a" records 100 ms, not the 1
    // s at which the advance ends.
    EXPECT_EQ(log.fired, (std::vector<Firing>{{"a", 100ms}, {"b1", 200ms}, {"b2", 200ms}, {"c", 300ms}}));
    EXPECT_EQ(log.since_start(), 1s);
    EXPECT_EQ(loop.timers().pending_timers(), 1u);

    // The clock goes from 1 s to 1.999 s, just short of the deadline at 2 s.
    loop.advance(999ms);
    EXPECT_EQ(log.fired.size(), 4u) << "one millisecond early";
    loop.advance(1ms);
    EXPECT_EQ(log.fired.back(), (Firing{"later", 2s}));
}

TEST(VirtualTimerService, CancelledTimersNeverFire) {
    TestLoop loop;
    TimerLog log(loop);
    auto kept = log.start("kept", 100ms);
    auto cancelled_before = log.start("cancelled before", 50ms);
    auto cancelled_while_due = log.start("cancelled by an earlier timer", 200ms);
    // Both timers fall within the one advance below. At 100 ms this task wakes and cancels the one
    // due at 200 ms, which works only if due timers are not all settled up front.
    loop.spawn([&]() -> boost::asio::awaitable<void> {
        co_await kept.wait();
        cancelled_while_due.cancel();
    });
    cancelled_before.cancel();
    loop.advance(1s);

    EXPECT_EQ(log.fired, (std::vector<Firing>{{"kept", 100ms}}));
    EXPECT_EQ(cancelled_before.outcome(), TimerOutcome::cancelled);
    EXPECT_EQ(cancelled_while_due.outcome(), TimerOutcome::cancelled);
    kept.cancel();
    EXPECT_EQ(kept.outcome(), TimerOutcome::fired) << "cancelling a fired timer changes nothing";
}

TEST(VirtualTimerService, TimersStartedDuringAnAdvanceFireWithinItWhenDue) {
    TestLoop loop;
    std::vector<Firing> ticks;
    // A periodic task like a watchdog: each tick arms the next one.
    loop.spawn([&]() -> boost::asio::awaitable<void> {
        for (int i = 0; i < 10; ++i) {
            co_await sleep_for(loop.timers(), 1s);
            ticks.push_back({"tick", loop.timers().now() - TimePoint{}});
        }
    });
    // Each sleep counts from the tick before it, so ticks come at 1, 2 and 3 s. The fourth, armed
    // at 3 s, is due at 4 s and stays pending at 3.5 s.
    loop.advance(3500ms);
    EXPECT_EQ(ticks, (std::vector<Firing>{{"tick", 1s}, {"tick", 2s}, {"tick", 3s}}));
    loop.advance(500ms);
    EXPECT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks.back(), (Firing{"tick", 4s}));
}

TEST(VirtualTimerService, ZeroAndNegativeDelaysFireOnTheNextAdvance) {
    TestLoop loop;
    TimerLog log(loop);
    log.start("zero", 0ms);
    log.start("negative", -5ms);
    loop.run_until_idle();
    EXPECT_TRUE(log.fired.empty()) << "time moves only when the test says so";
    loop.advance(0ms);
    // The order shows that a negative delay counts as zero: a deadline of -5 ms would have put
    // "negative" first.
    EXPECT_EQ(log.fired, (std::vector<Firing>{{"zero", 0ms}, {"negative", 0ms}}));
}

TEST(VirtualTimerService, WaitingOnASettledTimerYieldsAtOnce) {
    TestLoop loop;
    auto fired = loop.timers().start_timer(1ms);
    auto cancelled = loop.timers().start_timer(1ms);
    cancelled.cancel();
    loop.advance(1ms);
    // Both timers are settled before this task exists, and time does not move again, so neither
    // wait can rely on a later event.
    auto outcomes = loop.spawn([&]() -> boost::asio::awaitable<std::pair<TimerOutcome, TimerOutcome>> {
        co_return std::pair{co_await fired.wait(), co_await cancelled.wait()};
    });
    loop.run_until_idle();
    ASSERT_TRUE(outcomes->done());
    EXPECT_EQ(outcomes->value(), std::pair(TimerOutcome::fired, TimerOutcome::cancelled));
}

}  // namespace
}  // namespace brindmoor::runtime
