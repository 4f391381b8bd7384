/*
 * Checks how the session follows its transport: connecting, scanning, losing the link and getting
 * it back. Tests inject transport events or commands through the harness and compare three
 * records, namely the published events, the calls made on the transport and the log. Time is
 * virtual, so delays are tested to the millisecond. The watchdog tests at the end start from a
 * ready link at time zero, where a tick number equals the seconds advanced.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "durud/codec/framing.hpp"
#include "durud/codec/messages.hpp"
#include "session_harness.hpp"

namespace brindmoor::durud::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Wraps the enum value in the event type of the same name and then in SessionEvent, so it can
// stand beside other events in ElementsAre.
SessionEvent phase(ConnectionPhase value) { return session_event::ConnectionPhase{value}; }

// Written out by hand instead of built with the encoder, so comparing it with a real write also
// checks the encoding. The 0x02 and 0x2F before the last byte are the command and sub-command seen
// in the log.
Bytes firmware_request_block() {
    return {0x01, 0xFE, 0x00, 0x00, 0x53, 0xFE, 0x17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x01, 0x01, 0x00, 0x02, 0x2F, 0xF7};
}

// A notification carrying one message 0x03/0x23 (an amp text the session ignores).
TransportEvent amp_chatter() {
    std::uint8_t counter = 9;
    return TransportEvent::Notification{wrap_in_block(encode_frame(counter, 0x03, 0x23, {}, 9, false))};
}

class SessionLinkTest : public ::testing::Test {
protected:
    SessionHarness session;
};

TEST_F(SessionLinkTest, StartsSilentWithoutSavedAmp) {
    session.start();
    EXPECT_THAT(session.take_events(), IsEmpty());
    EXPECT_THAT(session.transport->calls(), IsEmpty());
}

// Knowing a saved amp changes the phase at startup but makes no transport call.
TEST_F(SessionLinkTest, StartsWaitingForSavedAmpWithoutConnecting) {
    session.save_amp("C4:DE", "Stage amp");
    session.start();
    EXPECT_THAT(session.take_events(), ElementsAre(phase(ConnectionPhase::WaitingForAmp)));
    EXPECT_THAT(session.transport->calls(), IsEmpty());
}

// Connected and Ready are separate steps: the first publishes Connecting, and only the second
// triggers the requests. The firmware request takes sequence number 1 and the tone request 2. The
// log also shows that the name DURUD MINI selects the model DurudNeo.
TEST_F(SessionLinkTest, ConnectedThenReadyRequestsFirmwareAndCurrentTone) {
    session.start();
    session.take_log();
    session.emit(TransportEvent::Connected{"x", "DURUD MINI"});
    EXPECT_THAT(session.take_events(), ElementsAre(phase(ConnectionPhase::Connecting)));
    session.emit(TransportEvent::Ready{});

    EXPECT_THAT(session.take_log(),
                ElementsAre("[durud] transport connected id=x name=DURUD MINI model=DurudNeo",
                            "[durud] link ready (model=DurudNeo): requesting firmware + current tone, starting watchdog",
                            "[durud] tx cmd=0x02 sub=0x2f seq=1 len=0", "[durud] requesting current tone seq=2",
                            "[durud] tx cmd=0x02 sub=0x01 seq=2 len=32"));
    const auto& writes = session.transport->writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].block, firmware_request_block());
    // Starts at 2 to match the sequence number of the second message; with another value the
    // encoded block would differ.
    std::uint8_t counter = 2;
    EXPECT_EQ(writes[1].block, *encode_block(counter, 0x02, 0x01, fixed_request_body()));
    EXPECT_THAT(session.take_events(), IsEmpty()) << "the link becomes Connected only when the amp answers";
}

// Two notifications are sent but one pair of events is expected, so contact is reported once per
// link and not per message.
TEST_F(SessionLinkTest, FirstNotificationMeansContact) {
    session.start();
    session.emit(TransportEvent::Connected{"x", "Durud 40"});
    session.emit(TransportEvent::Ready{});
    session.take_events();
    session.emit(amp_chatter());
    session.emit(amp_chatter());
    EXPECT_THAT(session.take_events(),
                ElementsAre(SessionEvent{session_event::AmpContact{}}, phase(ConnectionPhase::Connected)));
}

// The phase moves to WaitingForAmp before the attempt, so a failure has to undo it: the error text
// is published first, then Disconnected.
TEST_F(SessionLinkTest, ConnectFailureReportsTheTransportText) {
    session.transport->connect_result = std::unexpected(std::string("no such device"));
    session.start();
    session.send(command::Connect{"amp-7"});
    EXPECT_THAT(session.take_events(),
                ElementsAre(phase(ConnectionPhase::WaitingForAmp),
                            SessionEvent{session_event::ConnectionError{"no such device"}},
                            phase(ConnectionPhase::Disconnected)));
    EXPECT_THAT(session.transport->calls(), ElementsAre("connect:amp-7"));
}

TEST_F(SessionLinkTest, ScanCommandsMoveThePhase) {
    session.start();
    session.send(command::StartScan{});
    session.send(command::StopScan{});
    // The second stop still reaches the transport, yet publishes nothing because the phase is
    // already Disconnected.
    session.send(command::StopScan{});
    EXPECT_THAT(session.take_events(),
                ElementsAre(phase(ConnectionPhase::Scanning), phase(ConnectionPhase::Disconnected)));
    EXPECT_THAT(session.transport->calls(), ElementsAre("start_scan", "stop_scan", "stop_scan"));
}

TEST_F(SessionLinkTest, AdapterStatesBecomeBluetoothIssues) {
    // Five states give five events. PoweredOn and Unknown both map to an empty issue, meaning
    // nothing to report, and a repeated state is published again rather than filtered out. The
    // local using declaration hides the enum of the same name, which is why the enum values below
    // are qualified with durud.
    session.start();
    session.emit(TransportEvent::AdapterStateChanged{AdapterState::PoweredOff});
    session.emit(TransportEvent::AdapterStateChanged{AdapterState::Unauthorized});
    session.emit(TransportEvent::AdapterStateChanged{AdapterState::PoweredOn});
    session.emit(TransportEvent::AdapterStateChanged{AdapterState::PoweredOn});
    session.emit(TransportEvent::AdapterStateChanged{AdapterState::Unknown});
    using session_event::BluetoothIssue;
    EXPECT_THAT(session.take_events(),
                ElementsAre(SessionEvent{BluetoothIssue{durud::BluetoothIssue::PoweredOff}},
                            SessionEvent{BluetoothIssue{durud::BluetoothIssue::Unauthorized}},
                            SessionEvent{BluetoothIssue{}}, SessionEvent{BluetoothIssue{}},
                            SessionEvent{BluetoothIssue{}}));
}

TEST_F(SessionLinkTest, DiscoveriesArePublishedUnchanged) {
    session.start();
    session.emit(TransportEvent::Discovered{"id-1", "Durud Go", -61});
    EXPECT_THAT(session.take_events(), ElementsAre(SessionEvent{session_event::DeviceDiscovered{"id-1", "Durud Go", -61}}));
}

TEST_F(SessionLinkTest, UnexpectedLossSchedulesAutoReconnectToSavedAmp) {
    session.save_amp("C4:DE", "Stage amp");
    // Makes the saved-amp attempt succeed; the next test leaves it at its default and gets the
    // scan instead.
    session.transport->connect_saved_result = true;
    session.start();
    session.emit(TransportEvent::Connected{"C4:DE", "Durud 40"});
    session.emit(TransportEvent::Ready{});
    session.emit(amp_chatter());
    session.take_log();
    session.emit(TransportEvent::Disconnected{true});
    EXPECT_THAT(session.take_log(), ElementsAre("[durud] transport disconnected unexpected=true",
                                                "[durud] scheduling auto-reconnect in 2s (watchdog_requested=false)"));
    // One millisecond short of the 2 s delay nothing may have happened yet, and the next step
    // lands exactly on it.
    session.advance(1999ms);
    EXPECT_THAT(session.transport->calls(), IsEmpty());
    session.advance(1ms);
    EXPECT_THAT(session.transport->calls(), ElementsAre("connect_saved:C4:DE"));
    EXPECT_THAT(session.take_log(), ElementsAre("[durud] auto-reconnect: trying saved amp id=C4:DE name=Stage amp"));
}

TEST_F(SessionLinkTest, AutoReconnectFallsBackToScanWhenSavedAmpIsUnknown) {
    session.save_amp("C4:DE", "Stage amp");
    session.start();
    session.emit(TransportEvent::Disconnected{true});
    // Discards the events of the loss itself, so what remains comes from the reconnect attempt.
    session.take_events();
    session.take_log();
    session.advance(2s);
    EXPECT_THAT(session.transport->calls(), ElementsAre("connect_saved:C4:DE", "start_scan"));
    // The fallback scan leaves the phase at WaitingForAmp, unlike a scan started by command, which
    // publishes Scanning.
    EXPECT_THAT(session.take_events(), ElementsAre(phase(ConnectionPhase::WaitingForAmp)));
    EXPECT_THAT(session.take_log(), ElementsAre("[durud] auto-reconnect: trying saved amp id=C4:DE name=Stage amp",
                                                "[durud] auto-reconnect: saved amp unavailable, falling back to scan"));
}

// The saved amp is looked up when the timer fires, not when the link is lost: the log is emptied
// before the 2 s pass and the message appears after them.
TEST_F(SessionLinkTest, AutoReconnectWithoutSavedAmpStaysDisconnected) {
    session.start();
    session.emit(TransportEvent::Disconnected{true});
    session.take_log();
    session.advance(2s);
    EXPECT_THAT(session.take_log(), ElementsAre("[durud] auto-reconnect: no saved amp, staying disconnected"));
    EXPECT_THAT(session.transport->calls(), IsEmpty());
}

// A disconnect that was asked for must not bring the amp back. Besides waiting far past the 2 s
// delay, the test checks that no timer is left pending.
TEST_F(SessionLinkTest, RequestedDisconnectSchedulesNothing) {
    session.start();
    session.send(command::Disconnect{});
    session.advance(10s);
    EXPECT_THAT(session.transport->calls(), ElementsAre("disconnect"));
    EXPECT_EQ(session.loop.timers().pending_timers(), 0u);
}

// Forgetting does two things, and both are checked: the store no longer yields an amp, and the
// transport is told to disconnect.
TEST_F(SessionLinkTest, ForgetClearsTheSavedAmpAndDisconnects) {
    session.save_amp("C4:DE", "Stage amp");
    session.start();
    session.send(command::Forget{});
    EXPECT_FALSE(session.saved_amps->load());
    EXPECT_THAT(session.transport->calls(), ElementsAre("disconnect"));
}

// The error comes before the phase change, in the same order as for a failed connect command.
TEST_F(SessionLinkTest, TransportErrorIsShownAndResetsTheLink) {
    session.start();
    session.emit(TransportEvent::Connected{"x", "Durud 40"});
    session.take_events();
    session.take_log();
    session.emit(TransportEvent::Error{"GATT service missing"});
    EXPECT_THAT(session.take_events(), ElementsAre(SessionEvent{session_event::ConnectionError{"GATT service missing"}},
                                                   phase(ConnectionPhase::Disconnected)));
    EXPECT_THAT(session.take_log(), ElementsAre("[durud] transport connect failed: GATT service missing"));
}

TEST_F(SessionLinkTest, EndsAfterTheQueuedCommandsOnceEveryHandleIsGone) {
    session.start();
    // A receiver of its own, as the end of the channel has to be inspected. Receivers do not keep
    // the session running; the handle does.
    EventReceiver events = session.handle->subscribe();
    session.handle->send(command::StartScan{});
    session.handle->send(command::StopScan{});
    // Drops the handle while both commands are still queued, since nothing has run the loop yet.
    // The session must finish them before it ends.
    session.handle.reset();
    session.run();
    EXPECT_THAT(session.transport->calls(), ElementsAre("start_scan", "stop_scan"));
    EXPECT_TRUE(events.try_receive());
    EXPECT_TRUE(events.try_receive());
    // The two events before this are the phase changes of the scan commands. A third receive has
    // to report a closed channel, not merely an empty one.
    const auto end = events.try_receive();
    ASSERT_FALSE(end);
    EXPECT_TRUE(end.error().is_closed()) << "the session dropped its event channel";
}

// The watchdog from link ready: current-tone requests at least 2 s apart, teardown
// after 10 silent ticks or after 31 ticks without a tone.
class WatchdogTest : public SessionLinkTest {
protected:
    // Takes no virtual time, so the link is ready at 0 ms. Clearing the writes removes the
    // firmware and tone requests made at that point, leaving those the watchdog sends later.
    void link_ready() {
        session.start();
        session.emit(TransportEvent::Connected{"x", "Durud 40"});
        session.emit(TransportEvent::Ready{});
        session.transport->clear_writes();
    }

    // Recognises the tone request by its block size: with its 32-byte body it fills 60 bytes,
    // while the firmware request has no body and takes 23.
    std::vector<long> tone_request_times_ms() const {
        std::vector<long> times;
        for (const auto& write : session.transport->writes())
            if (write.block.size() == 60)
                times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(write.at.time_since_epoch()).count());
        return times;
    }
};

TEST_F(WatchdogTest, SilentAmpIsTornDownAtTickTenAndReconnected) {
    link_ready();
    session.advance(9s);
    EXPECT_THAT(session.transport->calls(), IsEmpty());
    session.take_log();
    session.advance(1s);
    EXPECT_THAT(session.transport->calls(), ElementsAre("disconnect"));
    // The transport reports this loss as expected, because the session itself asked for it. The
    // reconnect is scheduled all the same since the watchdog requested the teardown, unlike after
    // a disconnect command.
    EXPECT_THAT(session.take_log(),
                ElementsAre("[durud] watchdog: no amp progress, tearing link down to reconnect",
                            "[durud] transport disconnected unexpected=false",
                            "[durud] scheduling auto-reconnect in 2s (watchdog_requested=true)"));
    // The request made at link ready counts for the spacing, so the first repeat comes at 2000. At
    // 10 s the teardown takes the place of another request.
    EXPECT_THAT(tone_request_times_ms(), ElementsAre(2000, 4000, 6000, 8000));
}

TEST_F(WatchdogTest, AmpThatNeverDeliversItsToneIsTornDownAtTickThirtyOne) {
    link_ready();
    for (int second = 1; second <= 30; ++second) {
        // A notification before every tick keeps the silence count from reaching ten, which leaves
        // the missing tone as the only reason to give up.
        session.emit(amp_chatter());
        session.advance(1s);
    }
    EXPECT_THAT(session.transport->calls(), IsEmpty());
    // This last second passes without chatter, but one silent tick is far below ten, so the
    // teardown must come from the limit of 31 ticks.
    session.advance(1s);
    EXPECT_THAT(session.transport->calls(), ElementsAre("disconnect"));
    const auto requests = tone_request_times_ms();
    // Without any request the loop below would compare nothing and pass.
    ASSERT_FALSE(requests.empty());
    for (std::size_t i = 1; i < requests.size(); ++i) EXPECT_GE(requests[i] - requests[i - 1], 2000);
}

}  // namespace
}  // namespace brindmoor::durud::testing
