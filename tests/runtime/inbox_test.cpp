/*
 * Tests an inbox that merges receivers of different kinds into one stream of a common input type.
 * Each source is added with a name and a function that turns its result into an Input, so values,
 * lag and close reach the consumer by the same path. next() awaits an input, while try_next()
 * takes only what has already arrived, so tests that poll run the loop first. The flood tests use
 * a slow consumer on one loop, then producers on real threads.
 */
#include "runtime/inbox.hpp"

#include <gtest/gtest.h>

#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <thread>
#include <variant>
#include <vector>

#include "runtime/broadcast.hpp"
#include "runtime/unbounded_queue.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::runtime {
namespace {

using testing::TestLoop;

// Inputs of a session-like loop: which source, and the value or why there was none.
struct Input {
    int source;
    std::expected<int, RecvError> result;
};

// The returned function is applied to errors as well as values, so a lag or a close still carries
// its source number.
auto from(int source) {
    return [source](std::expected<int, RecvError> result) { return Input{source, result}; };
}

// Resumes the caller from a posted handler, behind the work already queued on its executor.
boost::asio::awaitable<void> yield() {
    co_await boost::asio::post(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
}

TEST(Inbox, FloodFromEverySourceAtOnceLosesNothingAndStarvesNoSource) {
    static constexpr int per_source = 2000;
    TestLoop loop;
    auto [commands_tx, commands_rx] = UnboundedQueue<int>::create();
    auto [timers_tx, timers_rx] = UnboundedQueue<int>::create();
    // 256 slots suffice for 2000 events only if the inbox takes them out of the channel as they
    // come, even while the consumer is behind. Were they left there until the consumer asked, the
    // receiver would lag and the checks on the result would fail.
    auto events_tx = Broadcast<int>::create(256);

    Inbox<Input> inbox(loop.executor());
    inbox.add("commands", std::move(commands_rx), from(0));
    inbox.add("events", events_tx.subscribe(), from(1));
    // The number given to from() is what the consumer sees as the source, and it indexes next and
    // counts below, so it has to stay within 0 to 2.
    inbox.add("timers", std::move(timers_rx), from(2));

    // Three producers send as fast as they can, interleaved with each other.
    auto produce = [&loop](auto send) {
        loop.spawn([send]() -> boost::asio::awaitable<void> {
            for (int i = 0; i < per_source; ++i) {
                send(i);
                co_await yield();
            }
        });
    };
    produce([tx = commands_tx](int i) { ASSERT_TRUE(tx.send(i)); });
    produce([tx = events_tx](int i) { ASSERT_TRUE(tx.send(i)); });
    produce([tx = timers_tx](int i) { ASSERT_TRUE(tx.send(i)); });

    // The consumer takes its time over every input, as the session does over a handler.
    std::vector<int> order;
    std::array<int, 3> next{};
    loop.spawn([&]() -> boost::asio::awaitable<void> {
        while (order.size() < 3 * per_source) {
            auto input = co_await inbox.next();
            EXPECT_TRUE(input.result) << "source " << input.source;
            // The counter rises with each input of a source, so its values have to arrive as 0, 1,
            // 2 without a gap or a repeat.
            EXPECT_EQ(input.result, next[input.source]++) << "source " << input.source;
            order.push_back(input.source);
            // Five turns per input against a producer's one per value keep the consumer behind, so
            // inputs pile up in the inbox.
            for (int step = 0; step < 5; ++step) co_await yield();
        }
    });
    loop.run_until_idle();

    EXPECT_EQ(next, (std::array{per_source, per_source, per_source}));
    // No source waits behind a run of another: within any window of 30 inputs every source appears.
    for (std::size_t start = 0; start + 30 <= order.size(); start += 30) {
        std::array<int, 3> counts{};
        for (std::size_t i = start; i < start + 30; ++i) ++counts[order[i]];
        EXPECT_GT(counts[0], 0) << "at " << start;
        EXPECT_GT(counts[1], 0) << "at " << start;
        EXPECT_GT(counts[2], 0) << "at " << start;
    }
}

TEST(Inbox, ValuesWaitingBeforeTheConsumerStartsArriveInTheirArrivalOrder) {
    TestLoop loop;
    auto [a_tx, a_rx] = UnboundedQueue<int>::create();
    auto [b_tx, b_rx] = UnboundedQueue<int>::create();
    Inbox<Input> inbox(loop.executor());
    inbox.add("a", std::move(a_rx), from(0));
    inbox.add("b", std::move(b_rx), from(1));
    // Lets the inbox begin to wait on both queues while they are still empty.
    loop.run_until_idle();

    ASSERT_TRUE(a_tx.send(1));
    // Running the loop after each send brings that value into the inbox before the next one
    // exists, which fixes the arrival order across the two queues.
    loop.run_until_idle();
    ASSERT_TRUE(b_tx.send(2));
    loop.run_until_idle();
    ASSERT_TRUE(a_tx.send(3));
    loop.run_until_idle();

    // Both senders are still alive, so no close can be among the inputs and each result may be
    // dereferenced.
    std::vector<std::pair<int, int>> taken;
    while (auto input = inbox.try_next()) taken.emplace_back(input->source, *input->result);
    EXPECT_EQ(taken, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {0, 3}}));
}

TEST(Inbox, ForwardsLagAndCloseOfASourceAfterItsValues) {
    TestLoop loop;
    auto events_tx = std::optional(Broadcast<int>::create(2));
    Inbox<Input> inbox(loop.executor());
    inbox.add("events", events_tx->subscribe(), from(1));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(events_tx->send(i));  // before the pump ever ran
    // Dropping the only sender closes the channel before anything was read, so the lag, the values
    // and the close all have to come from what it still holds.
    events_tx.reset();
    loop.run_until_idle();

    std::vector<std::expected<int, RecvError>> results;
    while (auto input = inbox.try_next()) results.push_back(input->result);
    // Of 0 to 4 the two slots keep 3 and 4; the three overwritten values are reported first and
    // the close comes last.
    EXPECT_EQ(results, (std::vector<std::expected<int, RecvError>>{std::unexpected(RecvError::lagged(3)), 3,
                                                                   4, std::unexpected(RecvError::closed())}));
}

TEST(Inbox, ProducerThreadsFloodingSeveralQueuesLoseNothing) {
    static constexpr int per_thread = 5000;
    boost::asio::io_context context;
    auto [a_tx, a_rx] = UnboundedQueue<int>::create();
    auto [b_tx, b_rx] = UnboundedQueue<int>::create();
    Inbox<Input> inbox(context.get_executor());
    inbox.add("a", std::move(a_rx), from(0));
    inbox.add("b", std::move(b_rx), from(1));

    // Only the consumer uses these arrays during the run, on the thread inside run(); the
    // producers share nothing with it but the queues.
    std::array<int, 2> next{};
    std::array<bool, 2> closed{};
    boost::asio::co_spawn(
        context,
        [&]() -> boost::asio::awaitable<void> {
            // Both closes have to arrive before the loop ends. Each follows the last value of its
            // queue, so by then all values have been counted.
            while (!closed[0] || !closed[1]) {
                auto input = co_await inbox.next();
                if (!input.result) {
                    closed[input.source] = input.result.error().is_closed();
                    continue;
                }
                EXPECT_EQ(*input.result, next[input.source]++);
            }
        },
        boost::asio::detached);

    // Moving the sender into the thread makes the queue close when the thread ends; a sender kept
    // in this frame would leave the consumer waiting for a close.
    std::thread a([tx = std::move(a_tx)] {
        for (int i = 0; i < per_thread; ++i) ASSERT_TRUE(tx.send(i));
    });
    std::thread b([tx = std::move(b_tx)] {
        for (int i = 0; i < per_thread; ++i) ASSERT_TRUE(tx.send(i));
    });
    context.run();  // ends once the consumer saw both sources close
    a.join();
    b.join();
    // Each queue's counter must reach 5000. It is compared here because the loop above also ends
    // if values went missing before a close.
    EXPECT_EQ(next, (std::array{per_thread, per_thread}));
}

}  // namespace
}  // namespace brindmoor::runtime
