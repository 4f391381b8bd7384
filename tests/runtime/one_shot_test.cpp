/*
 * Checks both ends of the one-value channel that create returns as a sender and receiver pair. A
 * send uses up the sender, and dropping either end, by moving it into a local that dies at once,
 * changes what the other end reports. Waiting receivers run as tasks that the test steps with
 * run_until_idle, so it can look at them before and after the wake.
 */
#include "runtime/one_shot.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/runtime/test_loop.hpp"

namespace brindmoor::runtime {
namespace {

using testing::TestLoop;
using Reply = OneShot<std::string>;

TEST(OneShot, DeliversTheValueOnce) {
    auto [tx, rx] = Reply::create();
    EXPECT_EQ(rx.try_receive(), std::unexpected(RecvError::empty()));
    ASSERT_TRUE(std::move(tx).send("done"));
    EXPECT_EQ(rx.try_receive(), "done");
    // The value is taken and send has used up the sender, so the answer is closed, no longer
    // empty.
    EXPECT_EQ(rx.try_receive(), std::unexpected(RecvError::closed()));
}

TEST(OneShot, ReceiverSeesClosedWhenTheSenderIsDroppedWithoutAValue) {
    TestLoop loop;
    auto [tx, rx] = Reply::create();
    auto received = loop.spawn([rx = std::move(rx)]() mutable { return rx.receive(); });
    loop.run_until_idle();
    EXPECT_FALSE(received->done());

    { auto dropped = std::move(tx); }
    loop.run_until_idle();
    ASSERT_TRUE(received->done());
    EXPECT_EQ(received->value(), std::unexpected(RecvError::closed()));
}

TEST(OneShot, SendFailsWhenTheReceiverIsGone) {
    auto [tx, rx] = Reply::create();
    { auto dropped = std::move(rx); }
    EXPECT_TRUE(tx.is_closed());
    EXPECT_EQ(std::move(tx).send("late"), std::unexpected(SendError::no_receiver));
}

TEST(OneShot, ValueSentFromAnotherThreadWakesTheReceiverOnItsOwnThread) {
    TestLoop loop;
    auto [tx, rx] = Reply::create();
    std::thread::id resumed_on;
    auto received = loop.spawn(
        [&resumed_on,
         rx = std::move(rx)]() mutable -> boost::asio::awaitable<std::expected<std::string, RecvError>> {
            auto result = co_await rx.receive();
            // Set after the co_await, so it names the thread that resumed the task.
            resumed_on = std::this_thread::get_id();
            co_return result;
        });
    loop.run_until_idle();
    // The join completes the send before the loop runs again, so the result does not depend on
    // timing.
    std::thread([tx = std::move(tx)]() mutable { ASSERT_TRUE(std::move(tx).send("from afar")); }).join();
    loop.run_until_idle();
    ASSERT_TRUE(received->done());
    EXPECT_EQ(received->value(), "from afar");
    EXPECT_EQ(resumed_on, std::this_thread::get_id());
}

}  // namespace
}  // namespace brindmoor::runtime
