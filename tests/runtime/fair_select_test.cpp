/*
 * Tests a select that merges several receivers into one awaitable next(), whose result is a
 * variant with the source's position as its index. unpack() flattens such an input into a pair,
 * and take() collects a fixed number of them for comparison. Lag and close arrive as inputs just
 * as values do, so a consumer has to check the result before using it. Most tests drive the select
 * on a TestLoop, where the test decides what is ready before a pick; the last one feeds it from
 * real threads.
 */
#include "runtime/fair_select.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "runtime/broadcast.hpp"
#include "runtime/unbounded_queue.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::runtime {
namespace {

using testing::TestLoop;
using IntQueue = UnboundedQueue<int>;
using IntResult = std::expected<int, RecvError>;

// Posting to the coroutine's own executor puts the rest of the caller behind work already queued
// there, so other tasks get a turn.
boost::asio::awaitable<void> yield() {
    co_await boost::asio::post(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
}

// Which source an input came from, and its result (every source here carries ints).
template <class Input>
std::pair<std::size_t, IntResult> unpack(const Input& input) {
    // All alternatives have the same type, so the visited value alone cannot tell its source; the
    // index has to come from the variant itself.
    return std::visit([&](const IntResult& result) { return std::pair{input.index(), result}; }, input);
}

// Takes `count` inputs as soon as they are ready.
template <class Select>
std::vector<std::pair<std::size_t, IntResult>> take(TestLoop& loop, Select& select, std::size_t count) {
    // Ask only for as many inputs as the test has made available: the task refers to this local,
    // so it has to finish within run_until_idle().
    std::vector<std::pair<std::size_t, IntResult>> taken;
    loop.spawn([&]() -> boost::asio::awaitable<void> {
        while (taken.size() < count) taken.push_back(unpack(co_await select.next()));
    });
    loop.run_until_idle();
    return taken;
}

TEST(FairSelect, FloodFromEverySourceAtOnceLosesNothingAndStarvesNoSource) {
    static constexpr int per_source = 2000;
    TestLoop loop;
    auto [commands_tx, commands_rx] = IntQueue::create();
    auto [timers_tx, timers_rx] = IntQueue::create();
    // Room for the whole flood: values wait in the channel while the consumer is busy.
    auto events_tx = Broadcast<int>::create(per_source);

    // The argument order sets the source index: commands 0, events 1, timers 2. The subscription
    // must exist before the producers start, as a broadcast refuses a send without a receiver.
    FairSelect select(loop.executor(), 7, std::move(commands_rx), events_tx.subscribe(), std::move(timers_rx));

    // Three producers send as fast as they can, interleaved with each other.
    auto produce = [&loop](auto send) {
        loop.spawn([send]() -> boost::asio::awaitable<void> {
            for (int i = 0; i < per_source; ++i) {
                send(i);
                co_await yield();
            }
        });
    };
    // The producers get copies and the test keeps the original senders, so no source closes and
    // all 3 * 2000 = 6000 inputs are values.
    produce([tx = commands_tx](int i) { ASSERT_TRUE(tx.send(i)); });
    produce([tx = events_tx](int i) { ASSERT_TRUE(tx.send(i)); });
    produce([tx = timers_tx](int i) { ASSERT_TRUE(tx.send(i)); });

    // The consumer takes its time over every input, as a session does over a handler.
    std::vector<std::size_t> order;
    std::array<int, 3> next{};
    loop.spawn([&]() -> boost::asio::awaitable<void> {
        while (order.size() < 3 * per_source) {
            const auto [source, result] = unpack(co_await select.next());
            // Each source must deliver 0, 1, 2 and so on, so a lost, repeated or reordered value
            // fails. Comparing the whole result makes a lag or a close fail as well.
            EXPECT_EQ(result, next[source]++) << "source " << source;
            order.push_back(source);
            // A producer yields once per value and the consumer five times per input, so a backlog
            // builds up and the select really has to choose among ready sources.
            for (int step = 0; step < 5; ++step) co_await yield();
        }
    });
    loop.run_until_idle();

    EXPECT_EQ(next, (std::array{per_source, per_source, per_source}));
    // No source waits behind a run of another: while every source still has values, each one
    // appears within any window of 30 inputs.
    auto last_of = [&order](std::size_t source) {
        // Searching backwards finds the last occurrence, and base() points one past it: a last hit
        // at index 5990 gives 5991. A source that never occurs gives 0.
        return static_cast<std::size_t>(std::find(order.rbegin(), order.rend(), source).base() - order.begin());
    };
    // Before this point every source still has an input to come, so its absence from a window
    // means it was kept waiting. After it, one source has simply run out.
    const std::size_t all_busy = std::min({last_of(0), last_of(1), last_of(2)});
    // Requires more than 5400 of the 6000 inputs, so the sources run out close together. It also
    // keeps the window check below from passing on a nearly empty range.
    EXPECT_GT(all_busy, order.size() * 9 / 10);
    // The windows do not overlap (0 to 29, 30 to 59), and a remainder shorter than 30 is not
    // checked.
    for (std::size_t start = 0; start + 30 <= all_busy; start += 30) {
        std::array<int, 3> counts{};
        for (std::size_t i = start; i < start + 30; ++i) ++counts[order[i]];
        EXPECT_GT(counts[0], 0) << "at " << start;
        EXPECT_GT(counts[1], 0) << "at " << start;
        EXPECT_GT(counts[2], 0) << "at " << start;
    }
}

TEST(FairSelect, FirstPickAmongReadySourcesIsRandomAndReplaysWithTheSameSeed) {
    // Each seed's order of taking one ready value from each of three sources.
    auto order_for = [](std::uint32_t seed) {
        // Each call builds its own loop, queues and select, so the seed is the only thing that
        // differs between calls.
        TestLoop loop;
        auto [a_tx, a_rx] = IntQueue::create();
        auto [b_tx, b_rx] = IntQueue::create();
        auto [c_tx, c_rx] = IntQueue::create();
        FairSelect select(loop.executor(), seed, std::move(a_rx), std::move(b_rx), std::move(c_rx));
        EXPECT_TRUE(a_tx.send(0));
        EXPECT_TRUE(b_tx.send(1));
        EXPECT_TRUE(c_tx.send(2));
        // Makes all three values ready before the first pick, so the pick is a choice among them.
        loop.run_until_idle();
        std::vector<std::size_t> order;
        for (const auto& [source, result] : take(loop, select, 3)) order.push_back(source);
        return order;
    };

    std::set<std::size_t> first_picks;
    for (std::uint32_t i = 1; i <= 30; ++i) {
        const std::uint32_t seed = i * 0x9E3779B9u;  // spread out, as random seeds are
        const auto order = order_for(seed);
        // Three inputs that cover three sources mean that each source was taken exactly once,
        // whatever the order.
        ASSERT_EQ(std::set(order.begin(), order.end()), (std::set<std::size_t>{0, 1, 2})) << "seed " << seed;
        EXPECT_EQ(order_for(seed), order) << "seed " << seed;
        first_picks.insert(order.front());
    }
    // Each source has to come first for at least one of the 30 seeds; a fixed priority would leave
    // a single element here.
    EXPECT_EQ(first_picks, (std::set<std::size_t>{0, 1, 2}));
}

TEST(FairSelect, ForwardsLagAndCloseOfASourceAfterItsValues) {
    TestLoop loop;
    auto events_tx = std::optional(Broadcast<int>::create(2));
    FairSelect select(loop.executor(), 1, events_tx->subscribe());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(events_tx->send(i));  // before the pump ever ran
    events_tx.reset();
    loop.run_until_idle();

    // Two slots keep 3 and 4 of the five values, so 0 to 2 appear as lagged(3). The close is the
    // fourth input, behind the values still held.
    EXPECT_EQ(take(loop, select, 4),
              (std::vector<std::pair<std::size_t, IntResult>>{
                  {0, std::unexpected(RecvError::lagged(3))}, {0, 3}, {0, 4}, {0, std::unexpected(RecvError::closed())}}));
}

TEST(FairSelect, ValuesNotYetTakenStayInTheirChannelSoABroadcastStillLags) {
    TestLoop loop;
    auto events_tx = Broadcast<int>::create(2);
    FairSelect select(loop.executor(), 1, events_tx.subscribe());
    ASSERT_TRUE(events_tx.send(0));
    loop.run_until_idle();  // the pump now holds 0 and waits for it to be taken
    for (int i = 1; i < 5; ++i) ASSERT_TRUE(events_tx.send(i));
    loop.run_until_idle();

    // The 0 had already left the channel, so it survives. Of 1 to 4 the two slots keep 3 and 4,
    // which makes 1 and 2 the reported lag.
    EXPECT_EQ(take(loop, select, 4),
              (std::vector<std::pair<std::size_t, IntResult>>{
                  {0, 0}, {0, std::unexpected(RecvError::lagged(2))}, {0, 3}, {0, 4}}));
}

TEST(FairSelect, AfterEverySourceEndedYieldsTheFirstSourcesClose) {
    TestLoop loop;
    // The optional holds the sender and receiver together. Once the receiver has moved into the
    // select, reset() destroys the sender and so closes the queue.
    auto a = std::optional(IntQueue::create());
    auto b = std::optional(IntQueue::create());
    FairSelect select(loop.executor(), 1, std::move(a->second), std::move(b->second));
    a.reset();
    b.reset();
    loop.run_until_idle();

    // Two sources have only two ends to report. The third input shows what next() yields after
    // that: the close of source 0 again, rather than a wait without end.
    auto taken = take(loop, select, 3);
    // The two ends come in either order.
    std::sort(taken.begin(), taken.begin() + 2, [](const auto& x, const auto& y) { return x.first < y.first; });
    const IntResult closed = std::unexpected(RecvError::closed());
    EXPECT_EQ(taken, (std::vector<std::pair<std::size_t, IntResult>>{{0, closed}, {1, closed}, {0, closed}}));
}

TEST(FairSelect, ProducerThreadsFloodingSeveralQueuesLoseNothing) {
    static constexpr int per_thread = 5000;
    boost::asio::io_context context;
    auto [a_tx, a_rx] = IntQueue::create();
    auto [b_tx, b_rx] = IntQueue::create();
    FairSelect select(context.get_executor(), 3, std::move(a_rx), std::move(b_rx));

    // Only the consumer touches these arrays while the loop runs, on the thread that calls run(),
    // so they need no lock.
    std::array<int, 2> next{};
    std::array<bool, 2> closed{};
    boost::asio::co_spawn(
        context,
        [&]() -> boost::asio::awaitable<void> {
            while (!closed[0] || !closed[1]) {
                const auto [source, result] = unpack(co_await select.next());
                if (!result) {
                    // Only a close marks a source as finished; any other error would keep the loop
                    // reading from it.
                    closed[source] = result.error().is_closed();
                    continue;
                }
                EXPECT_EQ(*result, next[source]++);
            }
        },
        boost::asio::detached);

    // The thread owns the sender, so its queue closes when the thread ends. A sender left in the
    // test's frame would keep the queue open and the consumer waiting.
    std::thread a([tx = std::move(a_tx)] {
        for (int i = 0; i < per_thread; ++i) ASSERT_TRUE(tx.send(i));
    });
    std::thread b([tx = std::move(b_tx)] {
        for (int i = 0; i < per_thread; ++i) ASSERT_TRUE(tx.send(i));
    });
    context.run();  // ends once the consumer saw both sources close
    a.join();
    b.join();
    EXPECT_EQ(next, (std::array{per_thread, per_thread}));
}

}  // namespace
}  // namespace brindmoor::runtime
