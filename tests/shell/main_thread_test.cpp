#include "shell/main_thread.hpp"

#include <gtest/gtest.h>
#include <glib.h>

#include <memory>
#include <thread>
#include <vector>

namespace brindmoor::shell {
namespace {

// Runs what the default context has ready on this thread, as one turn of the main loop.
void run_main_loop_once() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Posts from a thread of its own, as the runtime's workers do.
void post_from_another_thread(std::move_only_function<void()> job) {
    std::thread poster([&job] { main_thread::post(std::move(job)); });
    poster.join();
}

// The thread each job ran on, in the order they ran.
struct Runs {
    std::vector<std::thread::id> threads;
    auto recorder() {
        return [this] { threads.push_back(std::this_thread::get_id()); };
    }
};

TEST(MainThread, AJobPostedFromAnotherThreadRunsOnTheMainLoopNeverOnItsPoster) {
    main_thread::open();
    Runs runs;
    // No loop owns the context meanwhile: a job must still wait for the loop's thread.
    post_from_another_thread(runs.recorder());
    EXPECT_TRUE(runs.threads.empty());
    run_main_loop_once();
    EXPECT_EQ(runs.threads, std::vector{std::this_thread::get_id()});
    main_thread::close();
}

TEST(MainThread, AJobPostedFromWithinTheLoopOnItsThreadRunsAtOnce) {
    main_thread::open();
    struct Check {
        bool ran = false;
        bool ran_before_post_returned = false;
    } check;
    g_idle_add_once(
        [](gpointer data) {
            auto& check = *static_cast<Check*>(data);
            main_thread::post([&check] { check.ran = true; });
            check.ran_before_post_returned = check.ran;
        },
        &check);
    run_main_loop_once();
    EXPECT_TRUE(check.ran_before_post_returned);
    main_thread::close();
}

TEST(MainThread, JobsRunInTheOrderTheyWerePosted) {
    main_thread::open();
    std::vector<int> order;
    for (int job = 0; job < 5; ++job) post_from_another_thread([&order, job] { order.push_back(job); });
    run_main_loop_once();
    EXPECT_EQ(order, (std::vector{0, 1, 2, 3, 4}));
    main_thread::close();
}

TEST(MainThread, NothingRunsOnceTheLoopHasEndedWhatWasQueuedBeforeIncluded) {
    main_thread::open();
    Runs runs;
    post_from_another_thread(runs.recorder());
    main_thread::close();
    post_from_another_thread(runs.recorder());
    main_thread::post(runs.recorder());
    run_main_loop_once();
    EXPECT_TRUE(runs.threads.empty());
}

TEST(MainThread, AJobLeftFromAnEarlierLoopDoesNotRunInTheNext) {
    main_thread::open();
    Runs earlier;
    main_thread::post(earlier.recorder());
    main_thread::close();
    main_thread::open();
    Runs later;
    main_thread::post(later.recorder());
    run_main_loop_once();
    EXPECT_TRUE(earlier.threads.empty());
    EXPECT_EQ(later.threads.size(), 1u);
    main_thread::close();
}

TEST(MainThread, AJobThatWillNotRunIsReleasedOnTheMainThread) {
    main_thread::close();
    auto released_on = std::make_shared<std::thread::id>();
    struct Held {
        std::shared_ptr<std::thread::id> released_on;
        ~Held() {
            if (released_on) *released_on = std::this_thread::get_id();
        }
    };
    post_from_another_thread([held = std::make_unique<Held>(released_on)] {});
    EXPECT_EQ(*released_on, std::thread::id{});
    run_main_loop_once();
    EXPECT_EQ(*released_on, std::this_thread::get_id());
}

}  // namespace
}  // namespace brindmoor::shell
