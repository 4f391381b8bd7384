// The real BlueZ central, through the bring-up and the placeholder, against a fake
// BlueZ whose devices behave like amps.

#include "adapters/ble/bluez_harness.hpp"

#include <cstdio>

#include "adapters/ble/bluez/connect_failure.hpp"

namespace brindmoor::adapters::testing {
namespace {

// The address also serves as the device id: connect() and connect_saved() take it, and Discovered
// and Connected events carry it.
const std::string amp_address = "0A:1B:2C:3D:4E:5F";
const std::string durud_service = "0000ffc0-0000-1000-8000-00805f9b34fb";

using BluezCentral = BluezHarness;

// Fixture for tests that start from a live link. SetUp uses up the events as far as Ready, so a
// test body sees only what comes afterwards; if one of the ASSERT checks in SetUp fails,
// googletest does not run the body.
class BluezLink : public BluezHarness {
public:
    // The path that add_amp() returned. The fake uses it to look up writes, replies and the notify
    // characteristic of this amp.
    std::string device;

    // An adapter, an attached transport and an amp connected up to Ready.
    void SetUp() override {
        // The adapter exists before the bring-up starts, so the first attempt can attach without
        // going through a retry.
        bluez.add_adapter();
        device = bluez.add_amp("hci0", amp_address, "Durud Mini", {durud_service}, true);
        start_bring_up();
        ASSERT_TRUE(attached());
        ASSERT_TRUE(scan());
        // The amp has to be discovered before connect(), which refuses an id that no scan has
        // found as an unknown device.
        ASSERT_TRUE(next<TransportEvent::Discovered>());
        auto connected = await<durud::TransportResult>(
            [this]() -> boost::asio::awaitable<durud::TransportResult> { co_return co_await lazy->connect(amp_address); });
        // Two layers are checked: the optional is empty when no answer came within the limit of
        // await(), and the result inside it holds the error when connecting failed.
        ASSERT_TRUE(connected && *connected) << (connected ? connected->error() : "no answer");
        const auto up = next<TransportEvent::Connected>();
        ASSERT_TRUE(up);
        EXPECT_EQ(*up, (TransportEvent::Connected{amp_address, "Durud Mini"}));
        // Connected comes before the set-up is complete, so the fixture also waits for Ready
        // before it lets a test write or expect notifications.
        ASSERT_TRUE(next<TransportEvent::Ready>());
    }
};

TEST_F(BluezCentral, WithoutAdapterItRetriesThenAttachesWhenOneAppears) {
    start_bring_up();
    // Waiting for the first failure to be logged before adding the adapter makes sure that the
    // attach below comes from a retry and not from the first attempt.
    ASSERT_TRUE(run_until([this] { return !durud_lines.empty(); }));
    EXPECT_EQ(durud_lines.front(), "BLE transport unavailable; retrying: no bluetooth adapter");
    bluez.add_adapter();
    ASSERT_TRUE(attached());
    // The adapter's actual state follows the attach, so a start-up "powered off" never sticks.
    const auto state = next<TransportEvent::AdapterStateChanged>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->state, durud::AdapterState::PoweredOn);
}

// hci0 comes first by number but is off. Had it been chosen, the state reported after the attach
// would be PoweredOff.
TEST_F(BluezCentral, APoweredAdapterIsPreferredToOneThatIsOff) {
    bluez.add_adapter("hci0");
    bluez.add_adapter("hci1");
    bluez.set_powered("hci0", false);
    start_bring_up();
    ASSERT_TRUE(attached());
    EXPECT_EQ(next<TransportEvent::AdapterStateChanged>(),
              (TransportEvent::AdapterStateChanged{durud::AdapterState::PoweredOn}));
}

// Compared as text, hci10 would come before hci2, because '1' sorts before '2'. The amp is placed
// near hci2 only, so it is discovered only if the numbers were compared as numbers.
TEST_F(BluezCentral, AdaptersAreTakenInTheOrderOfTheirNumbers) {
    bluez.add_adapter("hci10");
    bluez.add_adapter("hci2");
    start_bring_up();
    ASSERT_TRUE(attached());
    ASSERT_TRUE(scan());
    bluez.add_amp("hci2", amp_address, "Durud Mini", {durud_service});
    EXPECT_TRUE(next<TransportEvent::Discovered>()) << "the amp near hci2 was not seen";
}

// The device is recognised by its service alone, and the empty name is replaced by "Durud" in the
// event.
TEST_F(BluezCentral, ANamelessDeviceWithTheDurudServiceIsDiscoveredAsDurud) {
    bluez.add_adapter();
    start_bring_up();
    ASSERT_TRUE(attached());
    auto started = await<durud::TransportResult>(
        [this]() -> boost::asio::awaitable<durud::TransportResult> { co_return co_await lazy->start_scan(); });
    ASSERT_TRUE(started && *started) << (started ? started->error() : "no answer");
    bluez.add_amp("hci0", amp_address, "", {durud_service});
    const auto found = next<TransportEvent::Discovered>();
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (TransportEvent::Discovered{amp_address, "Durud", -79}));
}

TEST_F(BluezCentral, PowerChangesOfTheAdapterAreReported) {
    bluez.add_adapter();
    start_bring_up();
    ASSERT_TRUE(attached());
    // Takes the state that follows the attach out of the queue. Without this, the next() below
    // would return that PoweredOn instead of the change.
    ASSERT_TRUE(next<TransportEvent::AdapterStateChanged>());
    bluez.set_powered("hci0", false);
    const auto state = next<TransportEvent::AdapterStateChanged>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->state, durud::AdapterState::PoweredOff);
}

TEST_F(BluezCentral, WhenBluetoothdGoesAwayTheTransportIsBroughtUpAgain) {
    bluez.add_adapter();
    start_bring_up();
    ASSERT_TRUE(attached());
    bluez.stop_bluez();
    ASSERT_TRUE(run_until([this] {
        return logged(durud_lines, "Bluetooth central event stream ended; bringing Bluetooth up again");
    }));
    // The restarted bluetoothd has no adapter yet; once it has one, it is attached again.
    ASSERT_TRUE(run_until([this] { return durud_lines.size() >= 2; }));
    bluez.add_adapter();
    // The line of the first attach is still in the list, so attached() would return true at once;
    // only a count of two shows the second attach.
    ASSERT_TRUE(run_until([this] {
        return std::count(ble_lines.begin(), ble_lines.end(), "lazy transport: real transport attached") == 2;
    }));
}

TEST_F(BluezCentral, ARemovedAdapterIsReportedOffAndItsReturnAttachedAgain) {
    bluez.add_adapter();
    start_bring_up();
    ASSERT_TRUE(attached());
    ASSERT_EQ(next<TransportEvent::AdapterStateChanged>()->state, durud::AdapterState::PoweredOn);

    // For listeners a removed adapter looks the same as one that is switched off: they get
    // PoweredOff.
    bluez.remove_adapter();
    const auto gone = next<TransportEvent::AdapterStateChanged>();
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->state, durud::AdapterState::PoweredOff);
    auto scanned = await<durud::TransportResult>(
        [this]() -> boost::asio::awaitable<durud::TransportResult> { co_return co_await lazy->start_scan(); });
    // The scan has to answer with an error while the adapter is gone, not wait for its return.
    // This line checks that an answer came, the next one what it says.
    ASSERT_TRUE(scanned);
    EXPECT_EQ(*scanned, std::unexpected(std::string("Bluetooth is not available")));

    bluez.add_adapter();
    // The receiver was subscribed once, to the placeholder, and goes on delivering events after
    // the adapter has come back.
    const auto back = next<TransportEvent::AdapterStateChanged>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->state, durud::AdapterState::PoweredOn);
    scanned = await<durud::TransportResult>(
        [this]() -> boost::asio::awaitable<durud::TransportResult> { co_return co_await lazy->start_scan(); });
    ASSERT_TRUE(scanned && *scanned) << (scanned ? scanned->error() : "no answer");
}

TEST_F(BluezCentral, ADeviceTheAdapterForgotIsUnknownUntilAScanFindsItAgain) {
    bluez.add_adapter();
    start_bring_up();
    ASSERT_TRUE(attached());
    auto scan = [this] {
        return await<durud::TransportResult>(
            [this]() -> boost::asio::awaitable<durud::TransportResult> { co_return co_await lazy->start_scan(); });
    };
    ASSERT_TRUE(scan());
    const auto device = bluez.add_amp("hci0", amp_address, "Durud Mini", {durud_service});
    ASSERT_TRUE(next<TransportEvent::Discovered>());

    bluez.remove_device("hci0", device);
    // The removal arrives over the bus some time after remove_device() returns. Connecting before
    // this line is logged could still find the device in the cache.
    ASSERT_TRUE(run_until([this] {
        return logged(ble_lines, "central: device removed id=" + amp_address + ", dropped from session cache");
    }));
    const auto connected = await<durud::TransportResult>(
        [this]() -> boost::asio::awaitable<durud::TransportResult> { co_return co_await lazy->connect(amp_address); });
    ASSERT_TRUE(connected);
    EXPECT_EQ(*connected, std::unexpected("unknown device " + amp_address));
    const auto saved = await<std::expected<bool, std::string>>(
        [this]() -> boost::asio::awaitable<std::expected<bool, std::string>> {
            co_return co_await lazy->connect_saved(amp_address);
        });
    ASSERT_TRUE(saved);
    // For connect_saved() an unknown device is an ordinary answer, false, whereas connect() gives
    // an error. The comparison also fails if an error comes back here.
    EXPECT_EQ(*saved, false);

    ASSERT_TRUE(scan());
    // The same address is exported anew. Only the scan before it makes the amp known again, and
    // the connect then has to get as far as Ready.
    bluez.add_amp("hci0", amp_address, "Durud Mini", {durud_service});
    ASSERT_TRUE(next<TransportEvent::Discovered>());
    const auto again = await<durud::TransportResult>(
        [this]() -> boost::asio::awaitable<durud::TransportResult> { co_return co_await lazy->connect(amp_address); });
    ASSERT_TRUE(again && *again) << (again ? again->error() : "no answer");
    ASSERT_TRUE(next<TransportEvent::Ready>());
}

// Compares the number of objects the bus keeps before twenty devices appear and after they are all
// gone. A long-running program near many passing phones would otherwise grow with each of them.
TEST_F(BluezCentral, DevicesTheAdapterForgetsLeaveNothingBehind) {
    bluez.add_adapter();
    // The test opens the bus itself and passes the same one to the central, so that the count it
    // asks for includes what the central keeps.
    auto bus = bluez::BusThread::open_system_bus();
    start_bring_up([this, bus] { return bluez::open_bluez_central(bus, ble_log()); });
    ASSERT_TRUE(attached());
    // Asks for the count through ask(), which passes the Bus to the function and brings the answer
    // back to the coroutine. A missing or failed answer counts as 0.
    auto kept = [&] {
        std::function<void(bluez::Bus&, std::function<void(bluez::BusResult<std::size_t>)>)> count =
            [](bluez::Bus& on_bus, std::function<void(bluez::BusResult<std::size_t>)> done) {
                done(on_bus.kept_objects());
            };
        auto answer = await<bluez::BusResult<std::size_t>>(
            [&]() -> boost::asio::awaitable<bluez::BusResult<std::size_t>> { co_return co_await bus->ask(count); });
        return answer && *answer ? **answer : std::size_t{0};
    };
    const std::size_t before = kept();

    std::vector<std::string> devices;
    for (int i = 0; i < 20; ++i) {
        // Seventeen characters and the terminating zero. The last pair runs from 00 to 13, which
        // is 19 in hex, so the addresses are all different.
        char address[18];
        std::snprintf(address, sizeof address, "C0:FF:EE:00:00:%02X", i);
        devices.push_back(bluez.add_amp("hci0", address, "Phone " + std::to_string(i), {}));
    }
    // Each device must add at least two kept objects, 40 for the twenty. Without this wait the
    // devices could be gone before the central had noticed them, and the final comparison would
    // prove nothing.
    ASSERT_TRUE(run_until([&] { return kept() >= before + 2 * devices.size(); }));
    for (const auto& device : devices) bluez.remove_device("hci0", device);
    // The count falls only as the removals are handled, so it is polled until it matches. kept()
    // runs the loop itself, which works because run_until() calls its condition between two loop
    // steps and not inside one.
    EXPECT_TRUE(run_until([&] { return kept() == before; })) << kept() << " kept, " << before << " before";
}

TEST_F(BluezLink, WritesArriveAsCommandPiecesOfAtMost100Bytes) {
    // The values 0 to 249 are all different, so comparing the slices also shows lost, repeated or
    // swapped bytes.
    std::vector<std::uint8_t> block(250);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i);
    auto written = await<durud::TransportResult>(
        [&]() -> boost::asio::awaitable<durud::TransportResult> { co_return co_await lazy->write(block); });
    ASSERT_TRUE(written && *written) << (written ? written->error() : "no answer");
    const auto writes = bluez.writes(device);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].bytes, std::vector<std::uint8_t>(block.begin(), block.begin() + 100));
    EXPECT_EQ(writes[1].bytes, std::vector<std::uint8_t>(block.begin() + 100, block.begin() + 200));
    EXPECT_EQ(writes[2].bytes, std::vector<std::uint8_t>(block.begin() + 200, block.end()));
    // In BlueZ the type "command" is a write without response.
    for (const auto& write : writes) EXPECT_EQ(write.type, "command");
}

TEST_F(BluezLink, AValueChangeOfFfc2BecomesANotificationWithTheSameBytes) {
    // Zero, the values on both sides of the sign bit and 0xff would show a cut at a zero byte or a
    // signed conversion.
    const std::vector<std::uint8_t> bytes{0x00, 0x7f, 0x80, 0xff, 0x10};
    bluez.emit_notification(brindmoor::testing::FakeBluez::notify_characteristic(device), bytes);
    const auto note = next<TransportEvent::Notification>();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->bytes, bytes);
}

TEST_F(BluezLink, TheAmpAnswersWritesWithNotifications) {
    // The request a5 00 only begins with the registered a5. Its two replies must arrive as two
    // notifications, in this order and not joined.
    bluez.add_reply(device, {0xa5}, {{0x01, 0x02}, {0x03}});
    const std::vector<std::uint8_t> request{0xa5, 0x00};
    ASSERT_TRUE(await<durud::TransportResult>(
        [&]() -> boost::asio::awaitable<durud::TransportResult> { co_return co_await lazy->write(request); }));
    EXPECT_EQ(next<TransportEvent::Notification>()->bytes, (std::vector<std::uint8_t>{0x01, 0x02}));
    EXPECT_EQ(next<TransportEvent::Notification>()->bytes, (std::vector<std::uint8_t>{0x03}));
}

TEST_F(BluezLink, ADeviceDroppingItsConnectionGivesExactlyOneUnexpectedDisconnected) {
    bluez.drop_connection("hci0", amp_address);
    const auto gone = next<TransportEvent::Disconnected>();
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->unexpected);
    // A later signal on the bus marks that every earlier one was handled.
    bluez.set_powered("hci0", false);
    std::vector<TransportEvent> after;
    // Collects everything up to the marker, so a second Disconnected sent before it would be found
    // in the list.
    ASSERT_TRUE(run_until([&] {
        while (auto event = receiver.try_receive()) after.push_back(*event);
        return !after.empty() && after.back().is<TransportEvent::AdapterStateChanged>();
    }));
    for (const auto& event : after) EXPECT_FALSE(event.is<TransportEvent::Disconnected>()) << describe(event);
}

TEST_F(BluezLink, DisconnectIsReportedOnceAndExpected) {
    // await() stores a value of its type, so the coroutine returns a bool to show that
    // disconnect() has finished.
    ASSERT_TRUE(await<bool>([this]() -> boost::asio::awaitable<bool> {
        co_await lazy->disconnect();
        co_return true;
    }));
    const auto gone = next<TransportEvent::Disconnected>();
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->unexpected);
}

// Line ends are removed only at the end of the message: "two\nlines\r\n" keeps its inner line
// feed. If nothing is left, the colon goes too and the error name stands alone.
TEST(BluezErrorText, IsTheErrorNameAndItsMessageWithoutTrailingLineFeeds) {
    struct Case {
        const char* name;
        const char* message;
        const char* text;
    };
    const Case cases[] = {
        {"org.freedesktop.DBus.Error.UnknownObject", "No such object path '/org/bluez/hci0'\n",
         "org.freedesktop.DBus.Error.UnknownObject: No such object path '/org/bluez/hci0'"},
        {"org.bluez.Error.Failed", "le-connection-abort-by-local", "org.bluez.Error.Failed: le-connection-abort-by-local"},
        {"org.bluez.Error.Failed", "two\nlines\r\n", "org.bluez.Error.Failed: two\nlines"},
        {"org.bluez.Error.NotReady", "\n", "org.bluez.Error.NotReady"},
        {"org.bluez.Error.NotReady", "", "org.bluez.Error.NotReady"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(bluez::error_text(sdbus::Error(c.name, c.message)), c.text);
    }
}

// Only NotReady, with or without a message, leads to the advice to turn Bluetooth on. The other
// errors listed, even a missing Connect method, give the sentence about reaching the amp.
TEST(BluezConnectFailure, IsASentenceForTheUserWhateverBluezSaid) {
    const std::string unreachable =
        "The amp could not be reached. Check that it is switched on and nearby, then try again.";
    const std::string not_ready = "Bluetooth is not ready. Check that it is turned on, then try again.";
    struct Case {
        const char* bluez_error;
        // A reference to one of the two strings above, which therefore have to outlive the table.
        const std::string& text;
    };
    const Case cases[] = {
        {"org.bluez.Error.Failed: le-connection-abort-by-local", unreachable},
        {"org.bluez.Error.Failed: Software caused connection abort", unreachable},
        {"org.bluez.Error.Failed: Host is down", unreachable},
        {"org.bluez.Error.InProgress: In Progress", unreachable},
        {"org.freedesktop.DBus.Error.NoReply: Did not receive a reply", unreachable},
        {"org.freedesktop.DBus.Error.UnknownObject: Method \"Connect\" doesn't exist", unreachable},
        {"org.bluez.Error.NotReady: Resource Not Ready", not_ready},
        {"org.bluez.Error.NotReady", not_ready},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bluez_error);
        EXPECT_EQ(bluez::connect_failure_text(c.bluez_error), c.text);
    }
}

}  // namespace
}  // namespace brindmoor::adapters::testing
