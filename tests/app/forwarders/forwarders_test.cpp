/*
 * Runs forward_library_status and forward_durud_events on a test loop and compares what they emit
 * with the expected page events. The library tests change a controller that works on in-memory
 * fakes, while the session tests publish on the broadcast channel given to the forwarder. A
 * forwarder gets its turn when the loop runs, so the tests first run the loop to let it start,
 * then make their changes and run the loop again.
 */
#include "app/forwarders/forwarders.hpp"

#include <gtest/gtest.h>

#include "durud/diag/diag.hpp"
#include "library/library_fakes.hpp"
#include "library/library_records.hpp"
#include "recording_emitter.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::app {
namespace {

using testing::EmittedEvent;

struct ForwarderTest : ::testing::Test {
    runtime::testing::TestLoop loop;
    testing::RecordingEmitter events;
    std::shared_ptr<library::LibraryController> library = library::new_library_controller(
        std::make_shared<library::testing::MemoryStore>(), std::make_shared<library::testing::ManualClock>(),
        std::make_shared<library::testing::CountingIds>());
    std::pair<durud::CommandSender, durud::CommandReceiver> queue =
        runtime::UnboundedQueue<durud::SessionCommand>::create();
    durud::EventSender session_events =
        runtime::Broadcast<durud::SessionEvent>::create(durud::kSessionEventCapacity);

    // Written from the controller's status at the moment of the call, so it must be called after
    // the changes whose result is expected.
    std::string status_json() const {
        std::string out;
        library::library_status_json(*library->current_status(), out);
        return out;
    }
};

TEST_F(ForwarderTest, LibraryStatusIsEmittedAtStartAndChangesCoalesce) {
    forward_library_status(loop.executor(), loop.timers(), events, library);
    loop.run_until_idle();
    ASSERT_EQ(events.events(), (std::vector<EmittedEvent>{{"library:status", status_json()}}));

    // The loop does not run between the saves, so the forwarder sees them together: one event from
    // the start and one for all five make the 2 expected below.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(library->save_tone("T" + std::to_string(i), {}, "").has_value());
    loop.run_until_idle();
    const auto emitted = events.events();
    ASSERT_EQ(emitted.size(), 2u) << "five changes before the forwarder woke give one event";
    EXPECT_EQ(emitted.back(), (EmittedEvent{"library:status", status_json()}));
}

TEST_F(ForwarderTest, ABurstOfLibraryChangesGathersAfterTheFirstIsSentAtOnce) {
    forward_library_status(loop.executor(), loop.timers(), events, library);
    loop.run_until_idle();
    // Counts the events that the change and the loop run after it add. The size is taken first, so
    // events from earlier steps do not matter.
    const auto emitted_after = [&](auto change) {
        const std::size_t before = events.events().size();
        change();
        loop.run_until_idle();
        return events.events().size() - before;
    };
    // ASSERT_TRUE needs a function that returns void, and a failure leaves this lambda, not the
    // whole test.
    const auto save = [&](std::string name) {
        ASSERT_TRUE(library->save_tone(std::move(name), {}, "").has_value());
    };

    EXPECT_EQ(emitted_after([&] { save("first"); }), 1u) << "a change after a quiet spell is sent at once";
    EXPECT_EQ(emitted_after([&] {
                  // Each step moves the clock by a hundredth of the gap, so 99 steps stop just
                  // short of its end, and the single step in the next check completes it.
                  for (int i = 0; i < 99; ++i) {
                      save("burst " + std::to_string(i));
                      loop.advance(kLibraryStatusGap / 100);
                  }
              }),
              0u)
        << "changes within the gap after an event wait";
    EXPECT_EQ(emitted_after([&] { loop.advance(kLibraryStatusGap / 100); }), 1u)
        << "and go as one event when the gap ends";
    EXPECT_EQ(events.events().back(), (EmittedEvent{"library:status", status_json()}));

    // The event at the end of the burst starts a gap of its own. Once that has passed too, the
    // next change counts as coming after a quiet spell and is not held back.
    loop.advance(kLibraryStatusGap);
    EXPECT_EQ(emitted_after([&] { save("after the burst"); }), 1u);
    EXPECT_EQ(events.events().back(), (EmittedEvent{"library:status", status_json()}));
}

TEST_F(ForwarderTest, SessionEventsBecomePageEventsAndLogLines) {
    // Without a receiver the send gives no value, and the event is not kept for a later one: the
    // list compared below has no amp contact in it.
    ASSERT_FALSE(session_events.send(durud::session_event::AmpContact{}).has_value())
        << "published before the bridge runs: nobody hears it";
    forward_durud_events(loop.executor(), events, durud::SessionHandle(queue.first, session_events));
    loop.run_until_idle();
    ASSERT_TRUE(session_events.send(durud::session_event::DeviceDiscovered{"AA", "Durud", -67}).has_value());
    ASSERT_TRUE(session_events.send(durud::session_event::FirmwareVersion{"1.10.8.1"}).has_value());
    loop.run_until_idle();
    EXPECT_EQ(events.events(), (std::vector<EmittedEvent>{{"durud:device-discovered",
                                                           R"({"id":"AA","displayName":"Durud","rssi":-67})"},
                                                          {"durud:firmware-version", R"("1.10.8.1")"}}));
    // The log line is the view's text with "[durud] " before it and a line break after it. It is
    // searched for because the log may hold other lines too.
    EXPECT_NE(diag::diag_snapshot().find("[durud] discovered id=AA name=\"Durud\" rssi=-67\n"),
              std::string::npos);
}

TEST_F(ForwarderTest, AStateReportReachesThePageWithoutLoggingTheAmpAsReachedAgain) {
    forward_durud_events(loop.executor(), events, durud::SessionHandle(queue.first, session_events));
    loop.run_until_idle();
    // Taken after the forwarder has started, so a difference at the end could come only from the
    // report. An AmpContact sent by itself would add a log line.
    const std::string log_before = diag::diag_snapshot();
    namespace event = durud::session_event;
    ASSERT_TRUE(session_events
                    .send(event::StateReport{
                        {event::ConnectionPhase{durud::ConnectionPhase::Connected}, event::AmpContact{}}})
                    .has_value());
    loop.run_until_idle();
    EXPECT_EQ(events.events(),
              (std::vector<EmittedEvent>{{"durud:state-report",
                                          R"([{"event":"durud:connection-phase","payload":"connected"},)"
                                          R"({"event":"durud:amp-contact","payload":null}])"}}));
    EXPECT_EQ(diag::diag_snapshot(), log_before);
}

TEST_F(ForwarderTest, ABridgeThatFellBehindGoesOnWithTheOldestEventHeld) {
    forward_durud_events(loop.executor(), events, durud::SessionHandle(queue.first, session_events));
    loop.run_until_idle();
    // All 300 events are sent before the bridge gets a turn, which is more than the channel holds.
    // The oldest, 0 to 43, are dropped, and the 256 from 44 to 299 are still delivered in order.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(
            session_events.send(durud::session_event::FirmwareVersion{std::to_string(i)}).has_value());
    }
    loop.run_until_idle();
    const auto emitted = events.events();
    ASSERT_EQ(emitted.size(), durud::kSessionEventCapacity);
    EXPECT_EQ(emitted.front().payload, "\"44\"");
    EXPECT_EQ(emitted.back().payload, "\"299\"");
}

}  // namespace
}  // namespace brindmoor::app
