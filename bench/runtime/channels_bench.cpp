// Cost of moving values through the runtime's channels, against a plain locked deque as the
// baseline measured in the same run.

#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <deque>
#include <mutex>

#include "runtime/broadcast.hpp"
#include "runtime/unbounded_queue.hpp"

namespace brindmoor::runtime {
namespace {

constexpr int batch = 1000;

void BM_LockedDequeBaseline(benchmark::State& state) {
    std::mutex mutex;
    std::deque<int> values;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            std::lock_guard lock(mutex);
            values.push_back(i);
        }
        for (int i = 0; i < batch; ++i) {
            std::lock_guard lock(mutex);
            benchmark::DoNotOptimize(values.front());
            values.pop_front();
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_LockedDequeBaseline);

// A batch queued while the receiver is busy, then drained without waiting.
void BM_QueueBatchThroughReceiver(benchmark::State& state) {
    boost::asio::io_context context;
    auto [tx, rx] = UnboundedQueue<int>::create();
    boost::asio::co_spawn(
        context,
        [&rx]() -> boost::asio::awaitable<void> {
            while (auto value = co_await rx.receive()) benchmark::DoNotOptimize(*value);
        },
        boost::asio::detached);
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) (void)tx.send(i);
        context.restart();
        context.poll();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_QueueBatchThroughReceiver);

// Every value finds the receiver parked: the cost of parking and waking a coroutine.
void BM_QueueWakeParkedReceiver(benchmark::State& state) {
    boost::asio::io_context context;
    auto [tx, rx] = UnboundedQueue<int>::create();
    boost::asio::co_spawn(
        context,
        [&rx]() -> boost::asio::awaitable<void> {
            while (auto value = co_await rx.receive()) benchmark::DoNotOptimize(*value);
        },
        boost::asio::detached);
    context.poll();
    for (auto _ : state) {
        (void)tx.send(1);
        context.restart();
        context.poll();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueueWakeParkedReceiver);

// One sender, several receivers each taking its own copy.
void BM_BroadcastFanOut(benchmark::State& state) {
    boost::asio::io_context context;
    auto tx = Broadcast<int>::create(256);
    for (int r = 0; r < state.range(0); ++r) {
        boost::asio::co_spawn(
            context,
            [rx = tx.subscribe()]() mutable -> boost::asio::awaitable<void> {
                while (auto value = co_await rx.receive()) benchmark::DoNotOptimize(*value);
            },
            boost::asio::detached);
    }
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) (void)tx.send(i);
        context.restart();
        context.poll();
    }
    state.SetItemsProcessed(state.iterations() * 200 * state.range(0));
}
BENCHMARK(BM_BroadcastFanOut)->Arg(1)->Arg(4);

}  // namespace
}  // namespace brindmoor::runtime
