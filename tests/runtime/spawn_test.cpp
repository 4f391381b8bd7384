/*
 * Checks what spawn does with a task's failure and with its callable. An escaping exception
 * reaches a reporter as the task name and an error text, through the reporter passed to the call
 * or else the process-wide one.
 */
#include "runtime/spawn.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/runtime/test_loop.hpp"

namespace brindmoor::runtime {
namespace {

using testing::TestLoop;

// Owns copies of both texts, because the reporter receives string views that need not outlive its
// call.
struct Report {
    std::string task;
    std::string error;
    friend bool operator==(const Report&, const Report&) = default;
};

TEST(Spawn, ExceptionEndingATaskIsReportedWithTheTaskName) {
    TestLoop loop;
    std::vector<Report> reports;
    auto record = [&reports](std::string_view task, std::string_view error) {
        reports.push_back({std::string(task), std::string(error)});
    };
    spawn(
        loop.executor(), "failing",
        []() -> boost::asio::awaitable<void> {
            throw std::runtime_error("boom");
            // Not reached, but it makes the lambda a coroutine. Without it the throw would leave
            // the call itself, not the task.
            co_return;
        },
        record);
    spawn(
        loop.executor(), "fine", []() -> boost::asio::awaitable<void> { co_return; }, record);
    loop.run_until_idle();
    EXPECT_EQ(reports, (std::vector<Report>{{"failing", "boom"}}));
}

TEST(Spawn, WithoutOwnReporterTheProcessWideOneIsUsed) {
    TestLoop loop;
    std::vector<Report> reports;
    set_task_error_reporter([&reports](std::string_view task, std::string_view error) {
        reports.push_back({std::string(task), std::string(error)});
    });
    auto fails = []() -> boost::asio::awaitable<void> {
        // An int has no what(), so the report carries a fixed text.
        throw 3;
        co_return;
    };
    spawn(loop.executor(), "odd failure", fails());
    loop.run_until_idle();
    // The reporter refers to the local vector and must be removed before that vector dies.
    set_task_error_reporter({});
    EXPECT_EQ(reports, (std::vector<Report>{{"odd failure", "unknown exception"}}));
}

TEST(Spawn, CapturesOfASpawnedCoroutineLambdaLiveAsLongAsTheTask) {
    TestLoop loop;
    std::string seen;
    spawn(loop.executor(), "captures",
          [text = std::string("still here"), &seen, &loop]() -> boost::asio::awaitable<void> {
              co_await sleep_for(loop.timers(), std::chrono::seconds(1));
              // The coroutine reads text through the lambda object, which must therefore survive
              // the one-second suspension.
              seen = text;
          });
    loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(seen, "still here");
}

}  // namespace
}  // namespace brindmoor::runtime
