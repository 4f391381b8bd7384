/*
 * Checks a shared value whose readers each remember the version they last saw. A send replaces the
 * value and wakes waiting readers, but keeps no history, so a slow reader gets only the newest
 * one. When the sender goes, a reader is first told of a change it has not seen, and only then
 * that the watch is closed.
 */
#include "runtime/watch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runtime/test_loop.hpp"

namespace brindmoor::runtime {
namespace {

using testing::TestLoop;
using Status = Watch<std::string>;

TEST(Watch, ChangesCoalesceIntoOneWakeWithTheNewestValue) {
    TestLoop loop;
    auto tx = Status::create("initial");
    std::vector<std::string> seen;
    // The subscription is made while the lambda is built, before any send. The loop ends when
    // changed returns an error.
    loop.spawn([&seen, rx = tx.subscribe()]() mutable -> boost::asio::awaitable<void> {
        while (co_await rx.changed()) seen.push_back(rx.snapshot());
    });
    loop.run_until_idle();
    EXPECT_TRUE(seen.empty()) << "subscribing counts the current value as seen";

    tx.send("first");
    tx.send("second");
    tx.send("third");
    loop.run_until_idle();
    // The loop did not run between the three sends, so the reader woke once. Since snapshot marks
    // nothing, changed itself must mark the version seen, or the task would spin on "third".
    EXPECT_EQ(seen, std::vector<std::string>{"third"});

    // Editing the value in place counts as a change, just like a send.
    tx.send_modify([](std::string& value) { value += "!"; });
    loop.run_until_idle();
    EXPECT_EQ(seen, (std::vector<std::string>{"third", "third!"}));
}

TEST(Watch, ReadersCopyTheCurrentValueAtAnyTime) {
    auto tx = Status::create("a");
    auto rx = tx.subscribe();
    tx.send("b");
    EXPECT_EQ(tx.snapshot(), "b");
    EXPECT_EQ(rx.read([](const std::string& value) { return value.size(); }), 1u);
    EXPECT_TRUE(rx.has_changed()) << "reading does not mark the change seen";
    EXPECT_EQ(rx.snapshot_and_mark_seen(), "b");
    EXPECT_FALSE(rx.has_changed());
}

TEST(Watch, EachReaderRemembersItsOwnVersion) {
    auto tx = Status::create("a");
    auto first = tx.subscribe();
    tx.send("b");
    // A copy takes over the version its source last saw, whereas a new subscription starts from
    // the current one.
    auto copy = first;  // same unseen change
    auto later = tx.subscribe();
    EXPECT_EQ(tx.receiver_count(), 3u);
    EXPECT_TRUE(first.has_changed());
    EXPECT_TRUE(copy.has_changed());
    EXPECT_FALSE(later.has_changed());
    first.snapshot_and_mark_seen();
    EXPECT_TRUE(copy.has_changed());
}

TEST(Watch, ClosedOnceTheSenderIsGoneAfterReportingAnUnseenChange) {
    TestLoop loop;
    auto tx = std::optional(Status::create("a"));
    auto rx = tx->subscribe();
    tx->send("last");
    tx.reset();
    EXPECT_TRUE(rx.is_closed());

    // The task borrows rx, so the version it marks as seen carries over to the second task.
    auto first = loop.spawn([&rx] { return rx.changed(); });
    loop.run_until_idle();
    ASSERT_TRUE(first->done());
    EXPECT_TRUE(first->value().has_value());
    EXPECT_EQ(rx.snapshot(), "last");

    auto second = loop.spawn([&rx] { return rx.changed(); });
    loop.run_until_idle();
    ASSERT_TRUE(second->done());
    EXPECT_EQ(second->value(), std::unexpected(RecvError::closed()));
}

TEST(Watch, WaitingReaderWakesWhenTheSenderIsDropped) {
    TestLoop loop;
    auto tx = std::optional(Status::create("a"));
    auto changed = loop.spawn([rx = tx->subscribe()]() mutable { return rx.changed(); });
    loop.run_until_idle();
    EXPECT_FALSE(changed->done());
    tx.reset();
    loop.run_until_idle();
    ASSERT_TRUE(changed->done());
    EXPECT_EQ(changed->value(), std::unexpected(RecvError::closed()));
}

}  // namespace
}  // namespace brindmoor::runtime
