/*
 * Tests a bounded channel in which every receiver sees every value sent after it subscribed. The
 * sender does not wait for slow receivers: old values are overwritten, and a receiver that fell
 * behind first gets a lag error with the number it missed, then the values still held. Most tests
 * poll with try_receive() on one thread; the last two await receive() and cover wake-up, close and
 * senders on several threads. The ints sent mostly count up from 0, so a value also tells its
 * position in the stream.
 */
#include "runtime/broadcast.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/runtime/test_loop.hpp"

namespace brindmoor::runtime {
namespace {

using testing::TestLoop;
using Events = Broadcast<int>;

// Stops at the first error of whatever kind. A lag report would be consumed here and end the drain
// with nothing read, so tests that expect one take it beforehand.
std::vector<int> drain(Events::Receiver& rx) {
    std::vector<int> values;
    while (auto value = rx.try_receive()) values.push_back(*value);
    return values;
}

// The end is excluded: range(44, 300) gives 44 to 299.
std::vector<int> range(int first, int end) {
    std::vector<int> values;
    for (int i = first; i < end; ++i) values.push_back(i);
    return values;
}

// When there are more sends than slots, missed is the difference: 10 sends into 4 slots lose 0 to
// 5 and leave 6 to 9.
struct LagCase {
    std::size_t capacity;
    int sends;
    std::uint64_t missed;  // 0: no lag report
};

class BroadcastLag : public ::testing::TestWithParam<LagCase> {};

TEST_P(BroadcastLag, IdleReceiverIsToldHowManyItMissedThenGetsTheNewestInOrder) {
    const auto [capacity, sends, missed] = GetParam();
    auto tx = Events::create(capacity);
    auto rx = tx.subscribe();
    for (int i = 0; i < sends; ++i) ASSERT_TRUE(tx.send(i));

    if (missed > 0) {
        EXPECT_EQ(rx.try_receive(), std::unexpected(RecvError::lagged(missed)));
    }
    // Values equal their send position, so the number missed is also the first value left: with 44
    // missed, reading starts at 44.
    EXPECT_EQ(drain(rx), range(static_cast<int>(missed), sends));
    EXPECT_EQ(rx.try_receive(), std::unexpected(RecvError::empty()));
}

INSTANTIATE_TEST_SUITE_P(Cases, BroadcastLag,
                         ::testing::Values(LagCase{256, 300, 44},  // the transport's case
                                           LagCase{256, 256, 0},   // full, nothing lost
                                           LagCase{256, 257, 1},   // one over
                                           LagCase{4, 10, 6},      // many times around the ring
                                           LagCase{1, 3, 2}),
                         [](const auto& info) {
                             return "capacity" + std::to_string(info.param.capacity) + "_sends" +
                                    std::to_string(info.param.sends);
                         });

TEST(Broadcast, LagIsReportedOnceAndReadingContinuesAfterIt) {
    auto tx = Events::create(2);
    auto rx = tx.subscribe();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(tx.send(i));
    // Two slots keep 3 and 4 of the five values, so 0, 1 and 2 are the three missed.
    EXPECT_EQ(rx.try_receive(), std::unexpected(RecvError::lagged(3)));
    EXPECT_EQ(rx.try_receive(), 3);
    // With 3 already read, only 4 is pending, so 5 fits beside it without overwriting anything
    // unread.
    ASSERT_TRUE(tx.send(5));
    EXPECT_EQ(drain(rx), (std::vector{4, 5})) << "no second lag: it kept up since";
}

TEST(Broadcast, SendWithoutReceiverIsDroppedAndNotSeenByLaterSubscribers) {
    auto tx = Events::create(8);
    EXPECT_EQ(tx.send(1), std::unexpected(SendError::no_receiver));
    auto rx = tx.subscribe();
    EXPECT_EQ(rx.try_receive(), std::unexpected(RecvError::empty()));
    ASSERT_TRUE(tx.send(2));
    EXPECT_EQ(drain(rx), std::vector{2});
}

TEST(Broadcast, SubscriberStartsAtTheCurrentEnd) {
    auto tx = Events::create(8);
    auto early = tx.subscribe();
    ASSERT_TRUE(tx.send(1));
    auto late = tx.subscribe();
    ASSERT_TRUE(tx.send(2));
    EXPECT_EQ(drain(early), (std::vector{1, 2}));
    EXPECT_EQ(drain(late), std::vector{2});
}

TEST(Broadcast, ReceiversAreIndependentAndEachGetsItsOwnCopy) {
    auto tx = Broadcast<std::string>::create(8);
    auto first = tx.subscribe();
    auto second = tx.subscribe();
    EXPECT_EQ(tx.receiver_count(), 2u);
    ASSERT_TRUE(tx.send("event"));

    auto mine = first.try_receive();
    ASSERT_TRUE(mine);
    mine->append(" changed by the first receiver");
    EXPECT_EQ(second.try_receive(), "event");
    EXPECT_EQ(first.try_receive(), std::unexpected(RecvError::empty()));
    EXPECT_EQ(second.try_receive(), std::unexpected(RecvError::empty()));

    { auto dropped = std::move(first); }
    // Moving the receiver into a local that ends at once unsubscribes it, which leaves only the
    // second one counted.
    EXPECT_EQ(tx.receiver_count(), 1u);
}

TEST(Broadcast, AfterTheLastSenderReceiversGetWhatIsHeldThenClosed) {
    auto tx = Events::create(2);
    // A second sender on the same channel, held in an optional so that the test chooses when it
    // goes away.
    auto copy = std::optional(tx);
    auto rx = tx.subscribe();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tx.send(i));
    { auto dropped = std::move(tx); }
    EXPECT_EQ(rx.try_receive(), std::unexpected(RecvError::lagged(1)));
    EXPECT_EQ(rx.try_receive(), 1);
    copy.reset();
    // No sender is left now, yet 2 is still held and has to come out before the close is reported.
    EXPECT_EQ(rx.try_receive(), 2);
    EXPECT_EQ(rx.try_receive(), std::unexpected(RecvError::closed()));
}

TEST(Broadcast, WaitingReceiversWakeOnSendAndOnClose) {
    TestLoop loop;
    auto tx = std::optional(Events::create(8));
    // The size is fixed up front because the tasks keep references to the elements, which a later
    // push_back could invalidate.
    std::vector<std::vector<std::expected<int, RecvError>>> seen(2);
    for (auto& log : seen) {
        loop.spawn([&log, rx = tx->subscribe()]() mutable -> boost::asio::awaitable<void> {
            for (;;) {
                auto result = co_await rx.receive();
                log.push_back(result);
                if (!result) co_return;
            }
        });
    }
    // Both tasks are now waiting in receive(), so the send below has to wake them rather than find
    // them polling.
    loop.run_until_idle();
    ASSERT_TRUE(tx->send(1));
    loop.run_until_idle();
    tx.reset();
    loop.run_until_idle();

    for (const auto& log : seen) {
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], 1);
        EXPECT_EQ(log[1], std::unexpected(RecvError::closed()));
    }
}

TEST(Broadcast, SendersOnSeveralThreadsReachEveryReceiverInTheirOwnOrder) {
    static constexpr int senders = 3;
    static constexpr int per_sender = 2000;
    boost::asio::io_context context;
    auto tx = Events::create(senders * per_sender);  // large enough that nothing is overwritten
    // A plain int is enough: both receiver coroutines run on the one thread that calls
    // context.run().
    int finished = 0;
    for (int r = 0; r < 2; ++r) {
        boost::asio::co_spawn(
            context,
            [&finished, rx = tx.subscribe()]() mutable -> boost::asio::awaitable<void> {
                std::vector<int> next(senders, 0);
                for (;;) {
                    auto result = co_await rx.receive();
                    if (!result) {
                        EXPECT_TRUE(result.error().is_closed());
                        break;
                    }
                    // A value carries its sender and its position: 4005 is sender 2's value number
                    // 5. Threads interleave freely, so only the order within one sender is
                    // checked.
                    const int sender = *result / per_sender;
                    EXPECT_EQ(*result % per_sender, next[sender]++);
                }
                EXPECT_EQ(next, std::vector<int>(senders, per_sender));
                ++finished;
            },
            boost::asio::detached);
    }
    std::vector<std::thread> threads;
    for (int s = 0; s < senders; ++s) {
        // Each thread owns a copy of the sender and gives it up when it ends.
        threads.emplace_back([s, sender = tx] {
            for (int i = 0; i < per_sender; ++i) ASSERT_TRUE(sender.send(s * per_sender + i));
        });
    }
    { auto dropped = std::move(tx); }
    // The original sender was dropped just above, so the channel closes with the last thread's
    // copy. Were it kept, the receivers would never see the close and finished would stay 0.
    context.run();
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(finished, 2);
}

}  // namespace
}  // namespace brindmoor::runtime
