/*
 * Checks that a job given to a blocking pool runs on another thread while the awaiting coroutine
 * resumes on its own executor. A value, a void return or an exception's text comes back as an
 * expected. Each test goes through run_on_loop(), which drives a private io_context on the test
 * thread, so that thread's id is the one to compare with.
 */
#include "runtime/blocking_pool.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace brindmoor::runtime {
namespace {

// Runs one awaited job to completion on the test thread's loop.
template <class F>
BlockingResult<F> run_on_loop(BlockingPool& pool, F job, std::thread::id* resumed_on = nullptr) {
    boost::asio::io_context context;
    auto result = boost::asio::co_spawn(
        context,
        [&pool, &job, resumed_on]() -> boost::asio::awaitable<BlockingResult<F>> {
            // The job is moved out of the helper's parameter, which is what lets a move-only job
            // through.
            auto value = co_await run_blocking(pool, std::move(job));
            if (resumed_on) *resumed_on = std::this_thread::get_id();
            co_return value;
        },
        boost::asio::use_future);
    context.run();  // the job keeps the context busy until its result is back
    // run() has returned, so the future is already set; waiting on it earlier would block the very
    // thread that has to drive the loop.
    return result.get();
}

TEST(RunBlocking, RunsTheJobOnAWorkerAndResumesOnTheCallersExecutor) {
    BlockingPool pool(2);
    std::thread::id ran_on;
    std::thread::id resumed_on;
    auto result = run_on_loop(
        pool,
        [&ran_on] {
            ran_on = std::this_thread::get_id();
            return 42;
        },
        &resumed_on);
    EXPECT_EQ(result, 42);
    EXPECT_NE(ran_on, std::this_thread::get_id());
    EXPECT_EQ(resumed_on, std::this_thread::get_id());
}

TEST(RunBlocking, ThrownExceptionComesBackAsItsText) {
    BlockingPool pool(1);
    auto failed = run_on_loop(pool, []() -> int { throw std::runtime_error("disk full"); });
    EXPECT_EQ(failed, std::unexpected(std::string("disk full")));

    // An int is not a std::exception and has no what(), so a fixed text is expected instead.
    auto odd = run_on_loop(pool, [] { throw 7; });
    EXPECT_EQ(odd, std::unexpected(std::string("unknown exception")));

    bool ran = false;
    // A void job has no value to compare: has_value() reports success and the flag shows that the
    // body ran.
    auto nothing = run_on_loop(pool, [&ran] { ran = true; });
    EXPECT_TRUE(nothing.has_value());
    EXPECT_TRUE(ran);
}

TEST(RunBlocking, MoveOnlyResultsAndJobsAreSupported) {
    BlockingPool pool(1);
    auto owned = std::make_unique<std::string>("library");
    auto result = run_on_loop(pool, [owned = std::move(owned)]() mutable { return std::move(owned); });
    ASSERT_TRUE(result);
    // The first dereference opens the expected, the second the unique_ptr.
    EXPECT_EQ(**result, "library");
}

}  // namespace
}  // namespace brindmoor::runtime
