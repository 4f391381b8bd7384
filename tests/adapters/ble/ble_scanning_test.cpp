// Scanning: recognised amps are cached, logged and, while scanning, announced.

#include "adapters/ble/ble_fixture.hpp"

namespace brindmoor::adapters::testing {
namespace {

using Scanning = BleTransportTest;

// Running until idle also completes the sweep over the peripherals the adapter already knows, so
// callers can check events and lines straight away.
durud::TransportResult start_scan(BleTransportTest& test, std::shared_ptr<DurudBleTransport> transport) {
    auto result = test.run([transport]() -> boost::asio::awaitable<durud::TransportResult> {
        co_return co_await transport->start_scan();
    });
    return result->value();
}

// Starting a scan inspects what the adapter already lists. Both devices are logged with their raw
// names, but only the recognised amp is cached, recorded and announced. The event carries the
// trimmed name, and a missing signal strength becomes 0 there while the log shows None.
TEST_F(Scanning, StartScanAnnouncesDurudAmpsTheAdapterAlreadyKnows) {
    adapter->add(amp_id, named(" Durud Mini "));
    adapter->add(other_id, named("Headphones"));

    EXPECT_TRUE(start_scan(*this, transport));

    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Discovered{amp_id, "Durud Mini", 0}}));
    EXPECT_EQ(take_lines(),
              (std::vector<std::string>{
                  "start_scan",
                  "discovered id=0A:1B:2C:3D:4E:5F name=\" Durud Mini \" services=[] class=None rssi=None "
                  "is_durud=true scanning=true",
                  "discovered id=11:22:33:44:55:66 name=\"Headphones\" services=[] class=None rssi=None "
                  "is_durud=false scanning=true",
              }));
    const auto state = snapshot();
    EXPECT_TRUE(state.scanning);
    EXPECT_TRUE(state.session_cache.contains(amp_id));
    EXPECT_FALSE(state.session_cache.contains(other_id));
    EXPECT_EQ(state.known_names.at(amp_id), "Durud Mini");
}

// The scanning flag is set before the platform answers and is not taken back on refusal, so the
// state says scanning although the call failed. The sweep is skipped, and the platform's text is
// returned with a \"scan: \" prefix.
TEST_F(Scanning, RefusedScanReturnsItsErrorKeepsScanningSetAndSweepsNothing) {
    adapter->add(amp_id, named("Durud Go"));
    adapter->start_scan_result = std::unexpected(std::string("adapter busy"));

    EXPECT_EQ(start_scan(*this, transport), std::unexpected(std::string("scan: adapter busy")));
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(snapshot().scanning);

    // Until stop_scan, a later sighting is still announced.
    start_central_loop();
    // The amp was added but not swept, so this report is its first sighting. It passes through the
    // central loop, and the flag that is still set lets it be announced.
    adapter->report(CentralEvent{CentralEvent::Readvertised{address_of(amp_id)}});
    loop.run_until_idle();
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Discovered{amp_id, "Durud Go", 0}}));
}

// Listing serves only the sweep, so its failure is neither returned nor logged and the scan itself
// still succeeds.
TEST_F(Scanning, UnlistableAdapterStillStartsTheScan) {
    adapter->add(amp_id, named("Durud Go"));
    adapter->list_fails = true;
    EXPECT_TRUE(start_scan(*this, transport));
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(take_lines(), std::vector<std::string>{"start_scan"});
}

// The same amp is announced once per sweep, two scans giving two events, so a receiver has to cope
// with repeats.
TEST_F(Scanning, ScanningAgainSweepsAgainWithoutDeduplication) {
    adapter->add(amp_id, durud_service_only());
    start_scan(*this, transport);
    start_scan(*this, transport);
    EXPECT_EQ(adapter->start_scan_calls, 2);
    EXPECT_EQ(events().size(), 2u);
}

// The scanning flag gates only the announcement. The cache and the recorded name are filled either
// way, which lets a later connect find the amp.
TEST_F(Scanning, WhileNotScanningAmpsAreCachedAndLoggedButNotAnnounced) {
    cached_amp(amp_id, named("Durud 40"));
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(snapshot().session_cache.contains(amp_id));
    EXPECT_EQ(snapshot().known_names.at(amp_id), "Durud 40");
}

TEST_F(Scanning, StopScanClearsTheFlagAndIgnoresThePlatformsRefusal) {
    start_scan(*this, transport);
    take_lines();
    run([this]() -> boost::asio::awaitable<void> { co_await transport->stop_scan(); });
    EXPECT_FALSE(snapshot().scanning);
    EXPECT_EQ(adapter->stop_scan_calls, 1);
    EXPECT_EQ(take_lines(), std::vector<std::string>{"stop_scan"});
}

// An empty announced means that no event may arrive; an empty known_name means that no name may be
// recorded for the id.
struct SightingCase {
    const char* what;
    std::optional<AdvertisedProperties> properties;
    std::optional<TransportEvent> announced;
    std::optional<std::string> known_name;
};

// The fallback name Durud appears in the event but is never recorded: the nameless and blank rows
// expect no known name, while \"\\tDurud Neo \" is both announced and recorded as \"Durud Neo\".
TEST_F(Scanning, EachSightingIsAnnouncedUnderItsTrimmedNameOrDurud) {
    AdvertisedProperties with_rssi = durud_service_only();
    with_rssi.rssi = -71;
    AdvertisedProperties blank = durud_service_only();
    blank.local_name = "  ";
    const SightingCase cases[] = {
        {"service, no name", durud_service_only(), TransportEvent::Discovered{amp_id, "Durud", 0}, std::nullopt},
        {"service with rssi", with_rssi, TransportEvent::Discovered{amp_id, "Durud", -71}, std::nullopt},
        {"blank name", blank, TransportEvent::Discovered{amp_id, "Durud", 0}, std::nullopt},
        {"padded name", named("\tDurud Neo "), TransportEvent::Discovered{amp_id, "Durud Neo", 0}, "Durud Neo"},
        {"not an amp", named("Keyboard"), std::nullopt, std::nullopt},
        {"no properties", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new adapter and transport per row keep cached amps and recorded names from leaking
        // into the next row, since all rows use the same id.
        auto fresh_adapter = std::make_shared<FakeAdapter>(loop.timers());
        auto& amp = fresh_adapter->add(amp_id, c.properties);
        (void)amp;
        std::vector<std::string> seen;
        auto fresh = std::make_shared<DurudBleTransport>(fresh_adapter, loop.timers(), 10ms,
                                                         [&seen](std::string_view line) { seen.emplace_back(line); });
        auto fresh_events = fresh->subscribe();
        start_scan(*this, fresh);

        auto event = fresh_events.try_receive();
        if (c.announced) {
            ASSERT_TRUE(event);
            EXPECT_EQ(*event, *c.announced);
        } else {
            EXPECT_FALSE(event);
        }
        const auto state = fresh->state().with([](DurudBleState& s) { return s; });
        EXPECT_EQ(state.known_names.contains(amp_id), c.known_name.has_value());
        if (c.known_name) {
            EXPECT_EQ(state.known_names.at(amp_id), *c.known_name);
        }
        // A peripheral without properties leaves no line at all.
        EXPECT_EQ(seen.size(), c.properties ? 2u : 1u);
    }
}

// The amp is known to the adapter but looking it up fails. The inspection ends before anything is
// logged or cached, and the scan goes on without an error.
TEST_F(Scanning, UnreachablePeripheralsEndSilently) {
    adapter->add(amp_id, named("Durud Go"));
    adapter->lookup_fails = true;
    start_scan(*this, transport);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(take_lines(), std::vector<std::string>{"start_scan"});
    EXPECT_FALSE(snapshot().session_cache.contains(amp_id));
}

// Each inspection reads the properties anew. A usable name overwrites the recorded one, while a
// blank one leaves the last good name in place, so an amp does not lose its name through one poor
// advertisement.
TEST_F(Scanning, ANewerNameReplacesTheRecordedOneButABlankOneDoesNot) {
    auto& amp = cached_amp(amp_id, named("Durud Go"));
    amp.properties = std::optional<AdvertisedProperties>(named("Stage Amp Durud"));
    run([this]() -> boost::asio::awaitable<void> { co_await transport->inspect_peripheral(address_of(amp_id)); });
    EXPECT_EQ(snapshot().known_names.at(amp_id), "Stage Amp Durud");
    // The Durud service keeps this advertisement recognised as an amp, so it is the blank name
    // alone that is turned down.
    AdvertisedProperties blank = durud_service_only();
    blank.local_name = " ";
    amp.properties = std::optional<AdvertisedProperties>(blank);
    run([this]() -> boost::asio::awaitable<void> { co_await transport->inspect_peripheral(address_of(amp_id)); });
    EXPECT_EQ(snapshot().known_names.at(amp_id), "Stage Amp Durud");
}

}  // namespace
}  // namespace brindmoor::adapters::testing
