/*
 * Checks what disconnect_amp_on_exit puts on the session's command queue. The fixture holds both
 * ends of the queue and a registry that starts without a session, so a test decides whether there
 * is a session to find and then reads the result from the receiving end.
 */
#include "app/exit_handling.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "durud/session/session_handle.hpp"

namespace brindmoor::app {
namespace {

using durud::SessionCommand;

struct SessionFixture : testing::Test {
    std::pair<durud::CommandSender, durud::CommandReceiver> queue =
        runtime::UnboundedQueue<SessionCommand>::create();
    shell::StateRegistry state;

    void register_session() {
        state.manage(std::make_shared<durud::SessionHandle>(
            queue.first, runtime::Broadcast<durud::SessionEvent>::create(durud::kSessionEventCapacity)));
    }

    // Takes commands out without waiting until none is left, so a count covers what was sent since
    // the previous one: after a first count of 1, two more requests give 2, not 3.
    int disconnects_queued() {
        int count = 0;
        while (auto command = queue.second.try_receive()) {
            EXPECT_TRUE(std::holds_alternative<durud::command::Disconnect>(*command));
            ++count;
        }
        return count;
    }
};

TEST_F(SessionFixture, BeforeTheSessionIsRegisteredNothingIsSent) {
    disconnect_amp_on_exit(state);
    EXPECT_EQ(disconnects_queued(), 0);
}

TEST_F(SessionFixture, EachExitRequestSendsOneDisconnect) {
    register_session();
    disconnect_amp_on_exit(state);
    EXPECT_EQ(disconnects_queued(), 1);
    disconnect_amp_on_exit(state);
    disconnect_amp_on_exit(state);
    EXPECT_EQ(disconnects_queued(), 2);
}

// The receiver is moved into a local of an inner block and destroyed there, so the registered
// handle still has a sender but nobody takes its commands.
TEST_F(SessionFixture, AnEndedSessionDropsTheRequestQuietly) {
    register_session();
    { auto ended = std::move(queue.second); }
    disconnect_amp_on_exit(state);  // must neither throw nor wait
    SUCCEED();
}

}  // namespace
}  // namespace brindmoor::app
