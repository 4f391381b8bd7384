// The central event loop: sightings, connection reports and the radio state.

#include "adapters/ble/ble_fixture.hpp"

namespace brindmoor::adapters::testing {
namespace {

using CentralLoop = BleTransportTest;

// Covers the two reasons to do nothing but log: the device is not the one being connected to, or
// its link is already set up. Announcing the second case would give listeners Connected and Ready
// twice for one link.
TEST_F(CentralLoop, ConnectedReportsOfOtherPeripheralsOrLiveLinksOnlyLog) {
    cached_amp(other_id, named("Durud Go"));
    start_central_loop();
    adapter->report(CentralEvent{CentralEvent::Connected{address_of(other_id)}});
    loop.run_until_idle();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(take_lines(), std::vector<std::string>{
                                "central: device connected id=11:22:33:44:55:66 is_target=false already_handled=false"});

    linked_amp();
    adapter->report(CentralEvent{CentralEvent::Connected{address_of(amp_id)}});
    loop.run_until_idle();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(take_lines(), std::vector<std::string>{
                                "central: device connected id=0A:1B:2C:3D:4E:5F is_target=true already_handled=true"});
}

// The announcement is driven by the central's report and not by connect() itself, which is why no
// event is there until the report is made by hand.
TEST_F(CentralLoop, ConnectedReportForTheTargetWithoutNameAnnouncesDurud) {
    auto& amp = cached_amp(amp_id, durud_service_only());
    // Holds the report back, so the state can be changed between connect() and the report.
    amp.report_connect = false;
    start_central_loop();
    run([this]() -> boost::asio::awaitable<void> { (void)co_await transport->connect(amp_id); });
    EXPECT_TRUE(events().empty());
    // Removes the name kept for the pending device, so that the fallback "Durud" has to be used.
    transport->state().with([](DurudBleState& s) { s.pending_name.reset(); });
    adapter->report(CentralEvent{CentralEvent::Connected{address_of(amp_id)}});
    loop.run_until_idle();
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Connected{amp_id, "Durud"},
                                                     TransportEvent::Ready{}}));
}

// Neither a disconnect of another device nor an event of kind Other may touch the live link, and
// neither leaves a log line.
TEST_F(CentralLoop, DisconnectedReportsOfOtherPeripheralsAreIgnoredSilently) {
    linked_amp();
    adapter->report(CentralEvent{CentralEvent::Disconnected{address_of(other_id)}});
    adapter->report(CentralEvent{CentralEvent::Other{}});
    loop.run_until_idle();
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(take_lines().empty());
    EXPECT_TRUE(snapshot().link);
}

TEST_F(CentralLoop, DisconnectedReportForTheTargetTearsDownAndLogs) {
    auto& amp = linked_amp();
    // With the fake's own report switched off, the one sent below is the only sign of the loss.
    // Since disconnect() was not called, it counts as unexpected.
    amp.report_disconnect = false;
    adapter->report(CentralEvent{CentralEvent::Disconnected{address_of(amp_id)}});
    loop.run_until_idle();
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Disconnected{true}}));
    EXPECT_EQ(take_lines(), std::vector<std::string>{"central: device disconnected id=0A:1B:2C:3D:4E:5F unexpected=true"});
}

TEST_F(CentralLoop, ARemovedDeviceIsNotKnownUntilAScanFindsItAgain) {
    auto& vanished = cached_amp();
    // The platform's old handle no longer reaches the device.
    vanished.connect_result = std::unexpected(std::string("org.freedesktop.DBus.Error.UnknownObject: gone"));
    cached_amp(other_id, named("Durud Go"));
    start_central_loop();
    adapter->forget(amp_id);
    loop.run_until_idle();
    EXPECT_EQ(take_lines(),
              std::vector<std::string>{"central: device removed id=0A:1B:2C:3D:4E:5F, dropped from session cache"});
    // Only the removed device leaves the cache; the other one stays known.
    EXPECT_FALSE(snapshot().session_cache.contains(amp_id));
    EXPECT_TRUE(snapshot().session_cache.contains(other_id));

    auto connected = run([this]() -> boost::asio::awaitable<durud::TransportResult> {
        co_return co_await transport->connect(amp_id);
    });
    EXPECT_EQ(connected->value(), std::unexpected(std::string("unknown device 0A:1B:2C:3D:4E:5F")));
    auto saved = run([this]() -> boost::asio::awaitable<std::expected<bool, std::string>> {
        co_return co_await transport->connect_saved(amp_id);
    });
    EXPECT_EQ(saved->value(), false);
    // The id was refused because the cache no longer held it. A call counted here would mean that
    // the old handle was still in use.
    EXPECT_EQ(vanished.connect_calls, 0);
    EXPECT_TRUE(events().empty());

    // Advertising again, it is found by a new scan and connects under its new handle.
    auto& returned = adapter->add(amp_id, named("Durud Mini"));
    run([this]() -> boost::asio::awaitable<void> { (void)co_await transport->start_scan(); });
    // The new scan reports both devices, including the one that had stayed in the cache.
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Discovered{other_id, "Durud Go", 0},
                                                     TransportEvent::Discovered{amp_id, "Durud Mini", 0}}));
    connected = run([this]() -> boost::asio::awaitable<durud::TransportResult> {
        co_return co_await transport->connect(amp_id);
    });
    EXPECT_TRUE(connected->value());
    // The call is counted on the new handle, so the cache entry made by the scan points at it and
    // not at the one that vanished.
    EXPECT_EQ(returned.connect_calls, 1);
    EXPECT_EQ(events().back(), TransportEvent{TransportEvent::Ready{}});
}

// In contrast to a cached device, there is nothing to drop here, so not even the log line about
// the cache appears.
TEST_F(CentralLoop, RemovalOfADeviceNeverCachedOnlyPasses) {
    start_central_loop();
    adapter->report(CentralEvent{CentralEvent::Removed{address_of(other_id)}});
    loop.run_until_idle();
    EXPECT_TRUE(take_lines().empty());
    EXPECT_TRUE(events().empty());
}

// Repeated states are not merged: four reports give four events and four lines, with PoweredOff
// twice in a row, and Unknown is passed on like the others.
TEST_F(CentralLoop, EveryRadioReportIsSentEvenWhenUnchanged) {
    start_central_loop();
    for (auto state : {RadioState::PoweredOff, RadioState::PoweredOff, RadioState::PoweredOn, RadioState::Unknown}) {
        adapter->report(CentralEvent{CentralEvent::RadioStateChanged{state}});
    }
    loop.run_until_idle();
    using durud::AdapterState;
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::AdapterStateChanged{AdapterState::PoweredOff},
                                                     TransportEvent::AdapterStateChanged{AdapterState::PoweredOff},
                                                     TransportEvent::AdapterStateChanged{AdapterState::PoweredOn},
                                                     TransportEvent::AdapterStateChanged{AdapterState::Unknown}}));
    EXPECT_EQ(take_lines(), (std::vector<std::string>{"adapter state -> PoweredOff", "adapter state -> PoweredOff",
                                                      "adapter state -> PoweredOn", "adapter state -> Unknown"}));
}

// The loop finishes the set-up of a link before it takes the next event from its stream. A radio
// report that arrives in between therefore comes out after Ready.
TEST_F(CentralLoop, ASetUpHoldsBackLaterEventsUntilItEnds) {
    auto& amp = cached_amp();
    // The first discovery pass finds no characteristics and the second finds the full layout, so
    // the set-up has to wait and try again. That leaves a gap in which the radio report can
    // arrive.
    amp.discovery_passes = {std::vector<BleCharacteristic>{}, durud_layout()};
    start_central_loop();
    run([this]() -> boost::asio::awaitable<void> { (void)co_await transport->connect(amp_id); });
    adapter->report(CentralEvent{CentralEvent::RadioStateChanged{RadioState::PoweredOn}});
    loop.run_until_idle();
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Connected{amp_id, "Durud Mini"}}));
    // Lets the second pass happen: first the set-up ends with Ready, then the waiting report is
    // handled.
    loop.advance(300ms);
    EXPECT_EQ(events(), (std::vector<TransportEvent>{
                            TransportEvent::Ready{},
                            TransportEvent::AdapterStateChanged{durud::AdapterState::PoweredOn}}));
}

TEST_F(CentralLoop, TheLoopEndsWithItsStreamAndNothingIsReportedAfterwards) {
    adapter->add(amp_id, durud_service_only());
    // Runs the loop directly on a stream of its own instead of through start_central_loop(), so
    // that the test holds a result that shows when the loop has returned.
    auto ended = run([this]() -> boost::asio::awaitable<void> {
        auto stream = co_await adapter->events();
        co_await central_event_loop(std::move(*stream), transport);
    });
    // The end of the stream is what makes the loop return. It is a normal end, so no line is
    // logged.
    adapter->central_events.end();
    loop.run_until_idle();
    EXPECT_TRUE(ended->done());
    EXPECT_TRUE(take_lines().empty());
}

// Here the state is asked of the adapter and does not depend on an event from the central.
TEST_F(CentralLoop, ReportRadioStateTellsTheAdaptersActualState) {
    run([this]() -> boost::asio::awaitable<void> { co_await transport->report_radio_state(); });
    EXPECT_EQ(events(),
              (std::vector<TransportEvent>{TransportEvent::AdapterStateChanged{durud::AdapterState::PoweredOn}}));
    // When the state cannot be read, no event is sent, not even Unknown; the reason goes to the
    // log only.
    adapter->radio = std::unexpected(std::string("no such property"));
    run([this]() -> boost::asio::awaitable<void> { co_await transport->report_radio_state(); });
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(take_lines().back(), "adapter state unavailable: no such property");
}

}  // namespace
}  // namespace brindmoor::adapters::testing
