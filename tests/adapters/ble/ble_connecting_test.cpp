// Connecting: the roads of connect, connect_saved and begin_connect.

#include "adapters/ble/ble_fixture.hpp"

namespace brindmoor::adapters::testing {
namespace {

using Connecting = BleTransportTest;

// Spawns the connect and runs the loop until idle without moving virtual time, then reads the
// value at once. It therefore suits only connects that finish in zero virtual time; a test that
// sets connect_takes has to spawn the call and advance the loop itself.
durud::TransportResult connect(BleTransportTest& test, std::shared_ptr<DurudBleTransport> transport,
                               std::string id) {
    auto result = test.run([transport, id]() -> boost::asio::awaitable<durud::TransportResult> {
        co_return co_await transport->connect(id);
    });
    return result->value();
}

// Same pattern as connect above, but with three outcomes to tell apart: true when the amp was
// found and connected, false when it was found nowhere, and an error text when it was found but
// the connect failed.
std::expected<bool, std::string> connect_saved(BleTransportTest& test, std::shared_ptr<DurudBleTransport> transport,
                                               std::string id) {
    auto result = test.run([transport, id]() -> boost::asio::awaitable<std::expected<bool, std::string>> {
        co_return co_await transport->connect_saved(id);
    });
    return result->value();
}

// Nothing was cached beforehand, so the id has no peripheral to connect to. The scan is stopped
// before that is noticed, which is why stop_scan is the one line logged and no target is left
// pending.
TEST_F(Connecting, UnknownDeviceFailsWithoutEventsAfterStoppingTheScan) {
    EXPECT_EQ(connect(*this, transport, amp_id), std::unexpected(std::string("unknown device 0A:1B:2C:3D:4E:5F")));
    EXPECT_EQ(adapter->stop_scan_calls, 1);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(take_lines(), std::vector<std::string>{"stop_scan"});
    EXPECT_FALSE(snapshot().pending_target);
}

// The platform connect returning ok does not set the link up by itself. The central loop must be
// running to receive the device's connected report, and that report leads to finish_connection,
// discovery and the subscription.
TEST_F(Connecting, PlatformConnectThenCentralReportLeadsToReady) {
    auto& amp = cached_amp();
    amp.connect_takes = 850ms;
    start_central_loop();

    auto result = loop.spawn([this]() -> boost::asio::awaitable<durud::TransportResult> {
        co_return co_await transport->connect(amp_id);
    });
    // Runs up to the point where the fake platform waits for its 850ms. Nothing moves past it
    // until the clock is advanced, so an unfinished result here shows that connect waits for the
    // platform.
    loop.run_until_idle();
    EXPECT_FALSE(result->done());
    loop.advance(850ms);
    ASSERT_TRUE(result->done());
    EXPECT_TRUE(result->value());

    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Connected{amp_id, "Durud Mini"},
                                                     TransportEvent::Ready{}}));
    // The order matters as much as the text: the connect call returns first, then the central
    // report is matched to the target, and notifications are subscribed before the pump starts and
    // the link is called ready. Only the platform connect uses virtual time, so the later
    // durations are 0ms.
    EXPECT_EQ(take_lines(), (std::vector<std::string>{
                                "stop_scan",
                                "begin_connect id=0A:1B:2C:3D:4E:5F resolved_name=Some(\"Durud Mini\")",
                                "begin_connect id=0A:1B:2C:3D:4E:5F: calling connect",
                                "begin_connect id=0A:1B:2C:3D:4E:5F: connect returned ok after 850ms",
                                "central: device connected id=0A:1B:2C:3D:4E:5F is_target=true already_handled=false",
                                "finish_connection id=0A:1B:2C:3D:4E:5F: wiring characteristics",
                                "characteristics resolved after 0ms (1 discovery pass(es))",
                                "subscribed FFC2 notifications after 0ms",
                                "notification pump started",
                                "finish_connection id=0A:1B:2C:3D:4E:5F: ready",
                            }));
    const auto state = snapshot();
    // The first link set up gives generation 1. The target stays set after success, unlike after a
    // failed connect, where it is cleared.
    EXPECT_EQ(state.link_generation, 1u);
    EXPECT_FALSE(state.setup_in_progress);
    EXPECT_EQ(state.pending_target, amp_id);
    ASSERT_TRUE(state.link);
    EXPECT_EQ(state.link->write_characteristic.uuid, durud_write_uuid);
    EXPECT_EQ(amp.subscribed, std::vector<std::string>{"charffc2"});
}

// No central loop runs here, so no link can arise while the connect is pending. On failure the
// error text reaches both the caller and the event stream unchanged, the peripheral is told to
// disconnect once, and target and name are cleared together so that nothing stays pending for this
// amp.
TEST_F(Connecting, FailedPlatformConnectWithoutLinkReportsErrorAndClearsTarget) {
    auto& amp = cached_amp();
    amp.connect_takes = 1200ms;
    amp.connect_result = std::unexpected(std::string("page timeout"));
    auto result = loop.spawn([this]() -> boost::asio::awaitable<durud::TransportResult> {
        co_return co_await transport->connect(amp_id);
    });
    loop.run_until_idle();
    loop.advance(1200ms);

    EXPECT_EQ(result->value(), std::unexpected(std::string("page timeout")));
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Error{"page timeout"}}));
    EXPECT_EQ(take_lines().back(), "begin_connect id=0A:1B:2C:3D:4E:5F: connect failed after 1200ms: page timeout");
    EXPECT_EQ(amp.disconnect_calls, 1);
    EXPECT_FALSE(snapshot().pending_target);
    EXPECT_FALSE(snapshot().pending_name);
}

// An error from the platform counts only if there is no link to the same amp. Here the link
// stands, so the caller gets success, no Error event is sent, and both the target and the link
// survive.
TEST_F(Connecting, FailedConnectToTheLinkedAmpIsIgnored) {
    auto& amp = linked_amp();
    // With this left true, begin_connect would take the attach road and never reach the failing
    // platform connect.
    amp.connected = false;  // the platform forgot, but our link stands
    amp.connect_result = std::unexpected(std::string("already connecting"));

    EXPECT_TRUE(connect(*this, transport, amp_id));
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(take_lines().back(),
              "begin_connect id=0A:1B:2C:3D:4E:5F: connect errored after 0ms (already connecting) but session is "
              "up, ignoring");
    EXPECT_EQ(snapshot().pending_target, amp_id);
    EXPECT_TRUE(snapshot().link);
}

// The old link goes down before the new amp is tried, so Disconnected comes first whether the new
// amp accepts or refuses. After a refusal there is no link at all, rather than a link to the old
// amp that the session has been told is gone. Both directions are run so that the result cannot
// depend on which id is linked first.
TEST_F(Connecting, SwitchingAmpsTearsTheOldLinkDownFirstSoSessionAndTransportAgree) {
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        bool to_refuses;
    };
    const Case cases[] = {
        {"first to second, refused", amp_id, other_id, true},
        {"second to first, refused", other_id, amp_id, true},
        {"first to second, accepted", amp_id, other_id, false},
        {"second to first, accepted", other_id, amp_id, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its own adapter, transport and receiver, as counts such as
        // disconnect_calls and leftover links would otherwise carry over. The references to the
        // amps belong to the adapter made here, so fetch them again after each call.
        start_afresh();
        auto& from = linked_amp(c.from);
        // The transport is not scanning, so caching the second amp sends no Discovered event and
        // the list checked below starts with the disconnect.
        auto& to = cached_amp(c.to, named("Durud Go"));
        if (c.to_refuses) to.connect_result = std::unexpected(std::string("refused"));

        const auto switched = connect(*this, transport, c.to);
        if (c.to_refuses) {
            EXPECT_EQ(switched, std::unexpected(std::string("refused")));
            EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Disconnected{false},
                                                             TransportEvent::Error{"refused"}}));
            EXPECT_FALSE(snapshot().link);
        } else {
            EXPECT_TRUE(switched);
            EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Disconnected{false},
                                                             TransportEvent::Connected{c.to, "Durud Go"},
                                                             TransportEvent::Ready{}}));
            ASSERT_TRUE(snapshot().link);
            EXPECT_EQ(snapshot().link->device_id, c.to);
        }
        EXPECT_EQ(from.disconnect_calls, 1);
        EXPECT_FALSE(from.connected.value());

        // Going back to the first amp sets it up again instead of finding it "already up".
        EXPECT_TRUE(connect(*this, transport, c.from));
        // Only the last event is compared because the lists differ by row: after an accepted
        // switch there is another link to tear down first, after a refusal there is none.
        const auto back = events();
        ASSERT_FALSE(back.empty());
        EXPECT_EQ(back.back(), TransportEvent{TransportEvent::Ready{}});
        ASSERT_TRUE(snapshot().link);
        EXPECT_EQ(snapshot().link->device_id, c.from);
    }
}

// When the platform already reports the amp as connected, no connect call is made and no central
// report is awaited. The set-up runs from begin_connect itself, which is why this test passes
// without the central loop.
TEST_F(Connecting, AttachRoadSetsUpALinkThePlatformAlreadyHas) {
    auto& amp = cached_amp();
    amp.connected = true;
    EXPECT_TRUE(connect(*this, transport, amp_id));
    EXPECT_EQ(amp.connect_calls, 0);
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Connected{amp_id, "Durud Mini"},
                                                     TransportEvent::Ready{}}));
    EXPECT_EQ(take_lines()[2], "begin_connect id=0A:1B:2C:3D:4E:5F: link already up, attaching");
}

// Here both the platform and the transport consider the amp connected. The unchanged generation of
// 1 shows that the running link was not set up a second time.
TEST_F(Connecting, AttachRoadWithALiveLinkOnlyLogs) {
    linked_amp();
    EXPECT_TRUE(connect(*this, transport, amp_id));
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(take_lines().back(), "begin_connect id=0A:1B:2C:3D:4E:5F: session already up, ignoring");
    EXPECT_EQ(snapshot().link_generation, 1u);
}

// Connected is announced before discovery starts, so a failing discovery adds an Error event after
// it instead of replacing it. The caller still gets success, and learns of the failure only
// through the event, whose text carries the prefix for the failed step.
TEST_F(Connecting, AttachRoadSucceedsEvenWhenTheSetUpFails) {
    auto& amp = cached_amp();
    amp.connected = true;
    amp.discovery_passes = {std::unexpected(std::string("gatt error"))};
    EXPECT_TRUE(connect(*this, transport, amp_id));
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Connected{amp_id, "Durud Mini"},
                                                     TransportEvent::Error{"service discovery: gatt error"}}));
}

// One row: what the amp advertises when connected, what known_names holds for it, and the
// resulting name in the log and in the Connected event. An empty optional means that the source is
// absent.
struct NameCase {
    const char* what;
    std::optional<AdvertisedProperties> at_connect;
    std::optional<std::string> recorded;
    const char* resolved_line;
    const char* announced;
};

// A blank advertised name counts as absent and gives way to the recorded one. The last fallback is
// applied only when announcing: with neither source the log says None while the event says Durud.
// The advertised name is kept untrimmed, so \" Durud 2 \" keeps its spaces, unlike in a Discovered
// event.
TEST_F(Connecting, AnnouncedNameComesFromTheAdvertisementThenTheRecordThenDurud) {
    AdvertisedProperties blank = durud_service_only();
    blank.local_name = "  ";
    const NameCase cases[] = {
        {"advertised, untrimmed", named(" Durud 2 "), "Go", "Some(\" Durud 2 \")", " Durud 2 "},
        {"blank advertised, recorded", blank, "Durud Go", "Some(\"Durud Go\")", "Durud Go"},
        {"no properties, recorded", std::nullopt, "Durud Go", "Some(\"Durud Go\")", "Durud Go"},
        {"nothing at all", blank, std::nullopt, "None", "Durud"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh_adapter = std::make_shared<FakeAdapter>(loop.timers());
        auto& amp = fresh_adapter->add(amp_id, c.at_connect);
        // Selects the attach road, so no central loop is needed and Connected is the first event
        // to arrive.
        amp.connected = true;
        std::vector<std::string> seen;
        auto fresh = std::make_shared<DurudBleTransport>(fresh_adapter, loop.timers(), 10ms,
                                                         [&seen](std::string_view line) { seen.emplace_back(line); });
        auto fresh_events = fresh->subscribe();
        // The state is filled by hand because inspect_peripheral would record the advertised name
        // itself. In the first row that would replace \"Go\" and the test could no longer tell the
        // two sources apart.
        fresh->state().with([&](DurudBleState& s) {
            // This shared pointer shares ownership of the adapter but points at the amp inside it,
            // so the amp is never deleted on its own and the adapter lives as long as the cache
            // entry.
            s.session_cache[amp_id] = std::shared_ptr<BlePeripheral>(fresh_adapter, &amp);
            if (c.recorded) s.known_names[amp_id] = *c.recorded;
        });
        connect(*this, fresh, amp_id);
        // Index 0 holds the stop_scan line, which connect logs first.
        EXPECT_EQ(seen[1], std::string("begin_connect id=0A:1B:2C:3D:4E:5F resolved_name=") + c.resolved_line);
        auto first = fresh_events.try_receive();
        ASSERT_TRUE(first);
        EXPECT_EQ(*first, (TransportEvent{TransportEvent::Connected{amp_id, c.announced}}));
    }
}

// Two connects overlap and the second overwrites target and name. When the first amp comes up at
// 500ms it no longer matches the target, so it gets no discovery and no events; the second comes
// up at 1000ms and is set up as usual.
TEST_F(Connecting, TheLaterConnectReplacesTheTargetAndTheFirstAmpIsNotSetUp) {
    auto& first = cached_amp(amp_id);
    auto& second = cached_amp(other_id, named("Durud Go"));
    first.connect_takes = 500ms;
    second.connect_takes = 1000ms;
    start_central_loop();
    // Both calls are spawned before the loop runs so that they are in flight together. The connect
    // helper would not do, as it reads its result before the 500ms have passed.
    loop.spawn([this]() -> boost::asio::awaitable<void> { (void)co_await transport->connect(amp_id); });
    loop.spawn([this]() -> boost::asio::awaitable<void> { (void)co_await transport->connect(other_id); });
    loop.run_until_idle();
    EXPECT_EQ(snapshot().pending_target, other_id);
    EXPECT_EQ(snapshot().pending_name, "Durud Go");

    loop.advance(500ms);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(first.discovery_calls, 0);
    loop.advance(500ms);
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Connected{other_id, "Durud Go"},
                                                     TransportEvent::Ready{}}));
}

// Unlike connect, this road leaves the scan alone: stop_scan is not called, and the first line
// logged is the cache lookup.
TEST_F(Connecting, SavedAmpInTheCacheConnectsWithoutScanning) {
    cached_amp();
    start_central_loop();
    EXPECT_EQ(connect_saved(*this, transport, amp_id), true);
    EXPECT_EQ(adapter->stop_scan_calls, 0);
    EXPECT_EQ(take_lines().front(), "connect_saved id=0A:1B:2C:3D:4E:5F in_session_cache=true");
    EXPECT_EQ(events().back(), TransportEvent{TransportEvent::Ready{}});
}

// The amp is added without being inspected, so the cache is empty and connect_saved has to find it
// in the adapter's own list. It must also store it in the cache.
TEST_F(Connecting, SavedAmpKnownOnlyToTheAdapterIsCachedAndConnected) {
    adapter->add(amp_id, named("Durud Go"));
    start_central_loop();
    EXPECT_EQ(connect_saved(*this, transport, amp_id), true);
    EXPECT_TRUE(snapshot().session_cache.contains(amp_id));
    EXPECT_EQ(events().back(), TransportEvent{TransportEvent::Ready{}});
}

// An amp missing from the list and a list that cannot be read give the caller the same false; only
// the log line tells them apart. Neither counts as an error, so no target is set and no event is
// sent.
TEST_F(Connecting, SavedAmpFoundNowhereAnswersFalse) {
    struct Case {
        bool list_fails;
        const char* line;
    };
    for (const Case c : {Case{false, "connect_saved id=0A:1B:2C:3D:4E:5F: not among OS-known peripherals"},
                         Case{true, "connect_saved id=0A:1B:2C:3D:4E:5F: OS peripheral list unavailable"}}) {
        adapter->list_fails = c.list_fails;
        take_lines();
        EXPECT_EQ(connect_saved(*this, transport, amp_id), false);
        EXPECT_EQ(take_lines(),
                  (std::vector<std::string>{"connect_saved id=0A:1B:2C:3D:4E:5F in_session_cache=false", c.line}));
        EXPECT_FALSE(snapshot().pending_target);
    }
    EXPECT_TRUE(events().empty());
}

// Once the amp is found, a failed connect comes back as an error and not as false, so callers can
// tell an absent amp from one that refused.
TEST_F(Connecting, SavedAmpWhoseConnectFailsReturnsTheError) {
    auto& amp = cached_amp();
    amp.connect_result = std::unexpected(std::string("host down"));
    EXPECT_EQ(connect_saved(*this, transport, amp_id), std::unexpected(std::string("host down")));
}

}  // namespace
}  // namespace brindmoor::adapters::testing
