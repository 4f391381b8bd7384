/*
 * Times how long an exit waits for the amp link to go down, with the test playing the session by
 * publishing connection phases on the event broadcast. The fixture hands the exit object a handle
 * on that broadcast and shuts the runtime down at the end. The waits may last 60 s but must end
 * within 30 s, so one that runs to its limit fails.
 */
#include "app/amp_exit.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "runtime/runtime.hpp"

namespace brindmoor::app {
namespace {

using namespace std::chrono_literals;
namespace event = durud::session_event;

struct AmpExitTest : testing::Test {
    runtime::Runtime runtime{runtime::RuntimeOptions{.worker_threads = 1, .blocking_threads = 1}};
    std::pair<durud::CommandSender, durud::CommandReceiver> queue =
        runtime::UnboundedQueue<durud::SessionCommand>::create();
    durud::EventSender events = runtime::Broadcast<durud::SessionEvent>::create(durud::kSessionEventCapacity);
    AmpExit amp_exit;

    // queue.first and events are passed without a move, so publish_phase can still send on events
    // afterwards.
    AmpExitTest() { amp_exit.follow(runtime.executor(), durud::SessionHandle(queue.first, events)); }
    // The body runs before the members are destroyed, so the runtime is shut down while amp_exit,
    // events and queue still exist.
    ~AmpExitTest() override { runtime.shutdown(); }

    void publish_phase(durud::ConnectionPhase phase) {
        ASSERT_TRUE(events.send(event::ConnectionPhase{phase}).has_value());
    }

    // How long the wait took, with a limit far above any scheduling delay.
    std::chrono::steady_clock::duration timed_wait(std::chrono::milliseconds limit) {
        const auto start = std::chrono::steady_clock::now();
        amp_exit.wait_until_disconnected(limit);
        return std::chrono::steady_clock::now() - start;
    }
};

TEST_F(AmpExitTest, DoesNotWaitWhenNoLinkWasEverReported) {
    EXPECT_LT(timed_wait(60s), 30s);
}

TEST_F(AmpExitTest, ReturnsWhenTheSessionReportsTheLinkDown) {
    publish_phase(durud::ConnectionPhase::Connected);
    // The jthread joins at the end of the test body, so the publish is over before the fixture
    // goes away. The link may go down before or during the wait.
    std::jthread session([&] { publish_phase(durud::ConnectionPhase::Disconnected); });
    EXPECT_LT(timed_wait(60s), 30s);
}

}  // namespace
}  // namespace brindmoor::app
