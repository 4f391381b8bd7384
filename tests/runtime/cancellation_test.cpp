// Waits that lose a race (awaitable operators, or a bound cancellation slot) end at once and take
// nothing from their channel.

#include <gtest/gtest.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <chrono>
#include <variant>
#include <vector>

#include "runtime/async_mutex.hpp"
#include "runtime/one_shot.hpp"
#include "runtime/unbounded_queue.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::runtime {
namespace {

using namespace std::chrono_literals;
using namespace boost::asio::experimental::awaitable_operators;
using testing::TestLoop;

TEST(Cancellation, ReplyWithTimeOutEndsAtTheDeadlineAndTheLaterValueIsNotLost) {
    TestLoop loop;
    auto [tx, rx] = UnboundedQueue<int>::create();
    auto first = loop.spawn([&]() -> boost::asio::awaitable<bool> {
        // The operator completes with the first side to finish and cancels the other, but only
        // after both have ended. The variant index follows the operand order, so 1 means that the
        // timer won.
        auto winner = co_await (rx.receive() || sleep_for(loop.timers(), 12s));
        co_return winner.index() == 1;
    });
    loop.advance(12s);
    ASSERT_TRUE(first->done()) << "the cancelled receive must not hold the race open";
    EXPECT_TRUE(first->value());

    // Sent after the race is over: a cancelled receive that was still registered could swallow the
    // 5 and leave the second receive waiting.
    ASSERT_TRUE(tx.send(5));
    auto second = loop.spawn([&]() { return rx.receive(); });
    loop.run_until_idle();
    ASSERT_TRUE(second->done());
    EXPECT_EQ(second->value(), 5);
}

TEST(Cancellation, CancelledMutexWaiterIsSkippedAndTheQueueKeepsItsOrder) {
    TestLoop loop;
    AsyncMutex mutex;
    std::vector<int> order;
    // Taking the lock first makes all three waiters queue behind it, and the optional lets the
    // test release it at a chosen moment.
    auto holder = std::optional(*mutex.try_lock());
    boost::asio::cancellation_signal cancel_second;

    auto waiter = [&](int id) {
        return [&, id]() -> boost::asio::awaitable<void> {
            auto guard = co_await mutex.lock();
            order.push_back(id);
        };
    };
    std::vector<std::exception_ptr> ends;
    for (int id = 1; id <= 3; ++id) {
        // Only waiter 2 can be cancelled; a default-constructed slot is connected to no signal.
        auto slot = id == 2 ? cancel_second.slot() : boost::asio::cancellation_slot();
        boost::asio::co_spawn(loop.executor(), waiter(id),
                              boost::asio::bind_cancellation_slot(
                                  slot, [&ends](std::exception_ptr end) { ends.push_back(end); }));
        // Running the loop after each spawn puts the waiters in the queue as 1, 2, 3.
        loop.run_until_idle();
    }
    cancel_second.emit(boost::asio::cancellation_type::terminal);
    loop.run_until_idle();
    ASSERT_EQ(ends.size(), 1u) << "the cancelled waiter ended at once";
    // A non-null exception_ptr means that waiter 2 left lock() by an exception, so it never
    // reached push_back.
    EXPECT_TRUE(ends[0]);

    // Waiter 1 gets the lock and gives it up when its coroutine ends, which must pass it on to 3.
    // A handover to the cancelled waiter would leave 3 stuck and the mutex locked.
    holder.reset();
    loop.run_until_idle();
    EXPECT_EQ(order, (std::vector{1, 3}));
    EXPECT_FALSE(mutex.is_locked());
}

TEST(Cancellation, OneShotReceiveRacingTheReplyGetsIt) {
    TestLoop loop;
    auto [tx, rx] = OneShot<int>::create();
    auto reply = loop.spawn(
        [&]() -> boost::asio::awaitable<std::variant<std::expected<int, RecvError>, std::monostate>> {
            co_return co_await (rx.receive() || sleep_for(loop.timers(), 1s));
        });
    // Lets both sides of the race start waiting before the reply is sent.
    loop.run_until_idle();
    ASSERT_TRUE(std::move(tx).send(9));
    loop.run_until_idle();
    ASSERT_TRUE(reply->done()) << "the timer lost and was cancelled";
    // Index 0 is the receive; sleep_for yields no value and would show as std::monostate at index
    // 1.
    ASSERT_EQ(reply->value().index(), 0u);
    EXPECT_EQ(std::get<0>(reply->value()), 9);
    // A losing timer that stayed registered would still be counted here.
    EXPECT_EQ(loop.timers().pending_timers(), 0u);
}

}  // namespace
}  // namespace brindmoor::runtime
