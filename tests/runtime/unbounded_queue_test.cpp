/*
 * Checks the queue's order, its closing rules and its release of what it holds, first by polling
 * on one thread, then with waiting tasks and with several producer threads. Senders can be copied,
 * and the receiver sees closed only after the last copy is gone and the queue is empty. In the
 * other direction, dropping the receiver makes sends fail and destroys the queued values.
 */
#include "runtime/unbounded_queue.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/one_shot.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::runtime {
namespace {

using testing::TestLoop;
using Queue = UnboundedQueue<int>;

TEST(UnboundedQueue, DeliversInSendOrderWithoutWaiting) {
    auto [tx, rx] = Queue::create();
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(tx.send(i));
    EXPECT_EQ(rx.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(rx.try_receive(), i);
    // The sender still lives, so a drained queue is empty, not closed.
    EXPECT_EQ(rx.try_receive(), std::unexpected(RecvError::empty()));
}

TEST(UnboundedQueue, ClosesOnlyOnceEverySenderIsGoneAndTheQueueIsDrained) {
    auto [tx, rx] = Queue::create();
    // Held in an optional so that reset can destroy this sender at a chosen point.
    auto copy = std::optional(tx);
    ASSERT_TRUE(tx.send(1));
    { auto dropped = std::move(tx); }
    EXPECT_EQ(rx.try_receive(), 1);
    EXPECT_EQ(rx.try_receive(), std::unexpected(RecvError::empty())) << "a copy still lives";
    ASSERT_TRUE(copy->send(2));
    copy.reset();
    EXPECT_EQ(rx.try_receive(), 2) << "values sent before the last sender went are still delivered";
    EXPECT_EQ(rx.try_receive(), std::unexpected(RecvError::closed()));
}

TEST(UnboundedQueue, SendFailsOnceTheReceiverIsGone) {
    auto [tx, rx] = Queue::create();
    EXPECT_FALSE(tx.is_closed());
    { auto dropped = std::move(rx); }
    EXPECT_TRUE(tx.is_closed());
    EXPECT_EQ(tx.send(1), std::unexpected(SendError::no_receiver));
}

TEST(UnboundedQueue, DroppingTheReceiverDropsQueuedValues) {
    // A queued reply sender must be released, so its waiting requester sees "closed".
    auto [tx, rx] = UnboundedQueue<OneShot<int>::Sender>::create();
    auto [reply_tx, reply_rx] = OneShot<int>::create();
    // The queue is now the only owner of the reply sender. As tx stays alive, only dropping rx can
    // release it.
    ASSERT_TRUE(tx.send(std::move(reply_tx)));
    { auto dropped = std::move(rx); }
    EXPECT_EQ(reply_rx.try_receive(), std::unexpected(RecvError::closed()));
}

TEST(UnboundedQueue, ReceiveWaitsForASendAndThenForClose) {
    TestLoop loop;
    auto [tx, rx] = Queue::create();
    std::vector<std::expected<int, RecvError>> seen;
    loop.spawn([&seen, rx = std::move(rx)]() mutable -> boost::asio::awaitable<void> {
        for (;;) {
            auto result = co_await rx.receive();
            seen.push_back(result);
            // An error ends the task after it has been recorded, so seen holds the values followed
            // by one closed entry.
            if (!result) co_return;
        }
    });
    loop.run_until_idle();
    EXPECT_TRUE(seen.empty());

    ASSERT_TRUE(tx.send(7));
    loop.run_until_idle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 7);

    { auto dropped = std::move(tx); }
    loop.run_until_idle();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::unexpected(RecvError::closed()));
}

TEST(UnboundedQueue, TaskWaitingOnItsOwnQueueIsReleasedWithItsLoop) {
    // The task holds a sender of the queue it waits on, as the session does with its timer keys:
    // nothing will ever wake it, and only its loop can free it.
    auto sentinel = std::make_shared<int>(0);
    // The sentinel moves into the task's lambda, so this watcher expires exactly when the lambda
    // is destroyed.
    std::weak_ptr<int> watcher = sentinel;
    {
        TestLoop loop;
        auto [tx, rx] = Queue::create();
        loop.spawn([sentinel = std::move(sentinel), tx = std::move(tx),
                    rx = std::move(rx)]() mutable -> boost::asio::awaitable<void> { co_await rx.receive(); });
        loop.run_until_idle();
        // The idle loop still owns the suspended task. Leaving the block destroys the loop, and
        // with it the task and both ends of the queue.
        EXPECT_FALSE(watcher.expired());
    }
    EXPECT_TRUE(watcher.expired());
}

TEST(UnboundedQueue, ManyProducerThreadsLoseNothingAndKeepEachSendersOrder) {
    static constexpr int producers = 4;
    static constexpr int per_producer = 5000;
    boost::asio::io_context context;
    auto [tx, rx] = UnboundedQueue<std::pair<int, int>>::create();

    // Holds, for each producer, the value due next. Threads may interleave freely, so {2, 0}, {0,
    // 0}, {2, 1} passes, while {2, 1} ahead of {2, 0} fails.
    std::vector<int> next_expected(producers, 0);
    int received = 0;
    bool closed = false;
    boost::asio::co_spawn(
        context,
        [&, rx = std::move(rx)]() mutable -> boost::asio::awaitable<void> {
            for (;;) {
                auto result = co_await rx.receive();
                if (!result) {
                    // Keeps the kind of error, so that the test can tell a real close from another
                    // reason for leaving the loop.
                    closed = result.error().is_closed();
                    co_return;
                }
                auto [producer, value] = *result;
                EXPECT_EQ(value, next_expected[producer]++);
                ++received;
            }
        },
        boost::asio::detached);

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        // Each thread owns a copy of the sender and releases it when it ends. The test's own tx
        // has to be dropped as well, or the receiver would wait forever after the last value.
        threads.emplace_back([p, sender = tx] {
            for (int i = 0; i < per_producer; ++i) ASSERT_TRUE(sender.send({p, i}));
        });
    }
    { auto dropped = std::move(tx); }
    context.run();  // returns once the receiver saw "closed"
    for (auto& thread : threads) thread.join();

    // Four producers with 5000 values each give 20000. Together with the order check this rules
    // out both lost and repeated values.
    EXPECT_EQ(received, producers * per_producer);
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace brindmoor::runtime
