/*
 * Checks that a coroutine lock serves its waiters in the order they asked and stays exclusive
 * while the holder is suspended inside the critical section. The first test moves a TestLoop's
 * clock by hand, so each handover happens at a known moment. The second runs on four worker
 * threads and uses plain ints, which show a lost update or an overlap if the lock ever lets two
 * tasks in.
 */
#include "runtime/async_mutex.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <future>
#include <vector>

#include "runtime/runtime.hpp"
#include "runtime/timer.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::runtime {
namespace {

using namespace std::chrono_literals;
using testing::TestLoop;

TEST(AsyncMutex, WaitersGetTheLockInTheOrderTheyAskedWhileTheHolderAwaits) {
    TestLoop loop;
    AsyncMutex mutex;
    std::vector<int> order;
    for (int id = 0; id < 5; ++id) {
        loop.spawn([&, id]() -> boost::asio::awaitable<void> {
            auto guard = co_await mutex.lock();
            order.push_back(id);
            co_await sleep_for(loop.timers(), 10ms);  // held across a wait
        });
        loop.run_until_idle();  // each task asks before the next one starts
    }
    EXPECT_EQ(order, std::vector{0});
    EXPECT_FALSE(mutex.try_lock()) << "a newcomer must not overtake the queue";

    // Task 0 already holds the lock, so each 10ms ends one hold and lets one more id in: size 2
    // after step 1, size 5 after step 4.
    for (int step = 1; step < 5; ++step) {
        loop.advance(10ms);
        ASSERT_EQ(order.size(), static_cast<std::size_t>(step + 1));
    }
    EXPECT_EQ(order, (std::vector{0, 1, 2, 3, 4}));
    // Task 4 still holds the lock here, and its own sleep has to end before the mutex is free.
    loop.advance(10ms);
    EXPECT_FALSE(mutex.is_locked());
    EXPECT_TRUE(mutex.try_lock());
}

TEST(AsyncMutex, ExcludesTasksOnManyThreadsAcrossAwaits) {
    constexpr int tasks = 8;
    constexpr int rounds = 200;
    Runtime runtime({.worker_threads = 4, .blocking_threads = 1});
    AsyncMutex mutex;
    int counter = 0;  // guarded only by the async mutex
    int inside = 0;
    std::vector<std::future<void>> done;
    for (int t = 0; t < tasks; ++t) {
        done.push_back(boost::asio::co_spawn(
            runtime.executor(),
            [&]() -> boost::asio::awaitable<void> {
                for (int r = 0; r < rounds; ++r) {
                    auto guard = co_await mutex.lock();
                    EXPECT_EQ(++inside, 1);
                    // The read and the write lie on opposite sides of a suspension. A second task
                    // let in between would read the same value, and the total would fall short of
                    // 8 * 200 = 1600.
                    const int before = counter;
                    co_await boost::asio::post(co_await boost::asio::this_coro::executor,
                                               boost::asio::use_awaitable);
                    counter = before + 1;
                    --inside;
                }
            },
            boost::asio::use_future));
    }
    for (auto& task : done) task.get();
    EXPECT_EQ(counter, tasks * rounds);
}

}  // namespace
}  // namespace brindmoor::runtime
