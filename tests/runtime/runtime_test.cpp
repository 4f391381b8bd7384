/*
 * Exercises Runtime on real threads: handlers on a strand, blocking jobs awaited from coroutines,
 * and shutdown with tasks or calls still waiting. Components are registered through shared
 * pointers that the test keeps, and they write their calls to a shared log from which the order is
 * read. Shutdown interrupts before it closes, skips components that have died, and does nothing
 * more when called again.
 */
#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/unbounded_queue.hpp"

namespace brindmoor::runtime {
namespace {

TEST(Runtime, StrandSerialisesHandlersPostedFromManyThreads) {
    Runtime runtime({.worker_threads = 4, .blocking_threads = 1});
    auto strand = runtime.make_strand();
    // Both counters are plain ints, so the strand alone keeps the handlers apart. If two
    // overlapped, one could see inside at 2 and fail the check.
    int inside = 0;
    int count = 0;
    std::promise<void> all_done;
    // Each of the four threads posts 4000 / 4 = 1000 handlers, and the one that brings count to
    // 4000 fulfils the promise.
    constexpr int posts = 4000;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < posts / 4; ++i) {
                boost::asio::post(strand, [&] {
                    EXPECT_EQ(++inside, 1);
                    if (++count == posts) all_done.set_value();
                    --inside;
                });
            }
        });
    }
    // Joining the posters shows only that everything is posted. The promise is what waits for the
    // last handler.
    for (auto& poster : posters) poster.join();
    all_done.get_future().wait();
    EXPECT_EQ(count, posts);
}

TEST(Runtime, BlockingJobsResumeOnAWorkerOfTheRuntime) {
    Runtime runtime({.worker_threads = 2, .blocking_threads = 2});
    auto result = boost::asio::co_spawn(
        runtime.executor(),
        [&runtime]() -> boost::asio::awaitable<std::pair<std::thread::id, std::thread::id>> {
            auto job_thread =
                co_await run_blocking(runtime.blocking(), [] { return std::this_thread::get_id(); });
            // Read after the co_await, so this is the thread the coroutine continues on, while
            // job_thread holds the id returned by the job itself.
            co_return std::pair{*job_thread, std::this_thread::get_id()};
        },
        boost::asio::use_future);
    auto [job_thread, resumed_thread] = result.get();
    EXPECT_NE(job_thread, resumed_thread);
    EXPECT_NE(resumed_thread, std::this_thread::get_id());
}

TEST(Runtime, ShutdownAbandonsWaitingTasksWithoutLeaks) {
    // The sender stays outside the block to outlive the runtime and probe the receiver afterwards.
    auto [tx, rx] = UnboundedQueue<int>::create();
    {
        Runtime runtime({.worker_threads = 2, .blocking_threads = 1});
        auto started = std::make_shared<std::promise<void>>();
        auto ready = started->get_future();
        boost::asio::co_spawn(
            runtime.executor(),
            [started, rx = std::move(rx)]() mutable -> boost::asio::awaitable<void> {
                started->set_value();
                co_await rx.receive();  // never answered
            },
            boost::asio::detached);
        // Makes sure the task has begun and owns its receiver. It may still be on its way into
        // receive when the shutdown starts.
        ready.wait();
        runtime.shutdown();
        runtime.shutdown();
    }
    // The receiver lives in the task's lambda, so no_receiver can be reported only after the
    // suspended task has been destroyed.
    EXPECT_EQ(tx.send(1), std::unexpected(SendError::no_receiver))
        << "the abandoned task released its receiver";
}

// Records its closing in a shared log.
class LoggedClosable final : public Closable {
  public:
    LoggedClosable(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void close() override { log_.push_back(name_); }

  private:
    std::string name_;
    // Refers to the test's vector, which must outlive the component and any shutdown that may
    // still close it.
    std::vector<std::string>& log_;
};

TEST(Runtime, ShutdownClosesTheComponentsStillThereNewestFirst) {
    std::vector<std::string> closed;
    Runtime runtime({.worker_threads = 2, .blocking_threads = 1});
    auto first = std::make_shared<LoggedClosable>("first", closed);
    auto gone = std::make_shared<LoggedClosable>("gone", closed);
    auto last = std::make_shared<LoggedClosable>("last", closed);
    runtime.close_on_shutdown(first);
    runtime.close_on_shutdown(gone);
    runtime.close_on_shutdown(last);
    // Drops the test's reference. A runtime that kept its components alive would still close this
    // one and put "gone" in the log.
    gone.reset();
    runtime.shutdown();
    EXPECT_EQ(closed, (std::vector<std::string>{"last", "first"}));

    auto late = std::make_shared<LoggedClosable>("late", closed);
    runtime.close_on_shutdown(late);
    EXPECT_EQ(closed.back(), "late") << "a component registered after the shutdown is closed at once";
    runtime.shutdown();
    EXPECT_EQ(closed.size(), 3u) << "a second shutdown closes nothing again";
}

// A service that never answers: a call to it waits until the component is interrupted,
// which it records in the shared log. The guard only keeps a runtime that forgets the
// interruption from hanging the test.
class SilentService final : public Interruptible {
  public:
    explicit SilentService(std::vector<std::string>& log) : log_(log) {}

    // The flag is set under the mutex, so a call cannot miss the wake between testing it and going
    // to sleep. It is not reset, so a call that starts after the interruption returns at once.
    void interrupt() override {
        const std::lock_guard lock(mutex_);
        interrupted_ = true;
        log_.push_back("interrupt");
        changed_.notify_all();
    }

    // True when the interruption ended the wait, false when the guard did.
    bool call() {
        std::unique_lock lock(mutex_);
        waiting_ = true;
        changed_.notify_all();
        // The wait releases the mutex, which lets interrupt in, and returns the final value of the
        // predicate: true after an interruption, false if ten seconds pass without one.
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return interrupted_; });
    }

    // The call sets waiting_ and keeps the mutex until it sleeps, so a true answer here means that
    // the worker has already entered its wait.
    bool wait_until_called() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return waiting_; });
    }

    bool interrupted() {
        const std::lock_guard lock(mutex_);
        return interrupted_;
    }

  private:
    std::vector<std::string>& log_;
    std::mutex mutex_;
    // Serves two conditions, waiting_ for the test and interrupted_ for the worker, so each change
    // notifies all waiters and each waiter tests its own flag.
    std::condition_variable changed_;
    bool waiting_ = false;
    bool interrupted_ = false;
};

TEST(Runtime, ShutdownInterruptsAWaitOnAServiceBeforeItJoinsTheWorkers) {
    std::vector<std::string> log;
    Runtime runtime({.worker_threads = 2, .blocking_threads = 1});
    auto client = std::make_shared<LoggedClosable>("close", log);
    auto keychain = std::make_shared<SilentService>(log);
    auto gone = std::make_shared<SilentService>(log);
    runtime.close_on_shutdown(client);
    runtime.interrupt_on_shutdown(keychain);
    runtime.interrupt_on_shutdown(gone);
    gone.reset();
    std::promise<bool> ended_by_interruption;
    // This handler blocks a worker thread outright instead of suspending a coroutine, so stopping
    // the executor alone could not free it. The captured pointer keeps the service alive during
    // the call.
    boost::asio::post(runtime.executor(), [&ended_by_interruption, keychain] {
        ended_by_interruption.set_value(keychain->call());
    });
    ASSERT_TRUE(keychain->wait_until_called());

    runtime.shutdown();
    EXPECT_TRUE(ended_by_interruption.get_future().get()) << "the worker's join waited on the service";
    // The client was registered before the service, yet its close comes second: interruption is a
    // step of its own ahead of closing, not part of the registration order. The single "interrupt"
    // shows that the dead service was skipped.
    EXPECT_EQ(log, (std::vector<std::string>{"interrupt", "close"}));

    auto late = std::make_shared<SilentService>(log);
    runtime.interrupt_on_shutdown(late);
    EXPECT_TRUE(late->interrupted()) << "a component registered after the shutdown is interrupted at once";
    runtime.shutdown();
    // One interrupt and one close from the first shutdown, plus the interrupt of the late
    // component, make 3.
    EXPECT_EQ(log.size(), 3u) << "a second shutdown interrupts nothing again";
}

}  // namespace
}  // namespace brindmoor::runtime
