// The bring-up: retries every 2 s until an adapter answers, attaches, and starts
// over when the adapter's event stream ends.

#include "adapters/ble/ble_bring_up.hpp"
#include "adapters/ble/ble_fixture.hpp"

namespace brindmoor::adapters::testing {
namespace {

// Runs the bring-up against a fake central and adapter on a test loop whose time the tests move by
// hand. Tests change what the central answers, advance the loop, and then read the log lines and
// the transport's events.
class BringUp : public ::testing::Test {
public:
    // Declared first because the fake adapter takes its timers from the loop, and members are
    // built in order of declaration and destroyed in reverse.
    runtime::testing::TestLoop loop;
    std::shared_ptr<FakeCentral> central = std::make_shared<FakeCentral>();
    std::shared_ptr<FakeAdapter> adapter = std::make_shared<FakeAdapter>(loop.timers());
    std::vector<std::string> durud_lines;
    std::vector<std::string> ble_lines;
    // The transport logs into the same list as the bring-up's ble_log, so attach and detach lines
    // can be counted in one place.
    std::shared_ptr<LazyTransport> lazy =
        std::make_shared<LazyTransport>([this](std::string_view line) { ble_lines.emplace_back(line); });
    // Subscribed before the bring-up starts, so the adapter state sent on the first attach is not
    // missed.
    durud::TransportEventReceiver receiver = lazy->subscribe();

    void start() {
        BleBringUpConfig config{
            .open_central = [this] { return central; },
            .write_delay = [] { return std::chrono::milliseconds(25); },
            .ble_log = [this](std::string_view line) { ble_lines.emplace_back(line); },
            .durud_log = [this](std::string_view line) { durud_lines.emplace_back(line); },
        };
        // The config is captured by value because the bring-up goes on running after start() has
        // returned.
        loop.spawn([this, config]() -> boost::asio::awaitable<void> {
            co_await ble_bring_up(lazy, config, loop.timers());
        });
        // Runs the first attempt without moving the time, so a failed one is left waiting for its
        // retry.
        loop.run_until_idle();
    }

    // Empties the receiver, so a call returns what arrived since the previous call. Some tests
    // call it just to drop earlier events.
    std::vector<TransportEvent> events() {
        std::vector<TransportEvent> received;
        while (auto event = receiver.try_receive()) received.push_back(std::move(*event));
        return received;
    }

    // Starts the scan as a task and runs the loop until it is idle. The result is there to read
    // because the scan finishes without time having to pass.
    durud::TransportResult start_scan() {
        auto result = loop.spawn([this]() -> boost::asio::awaitable<durud::TransportResult> {
            co_return co_await lazy->start_scan();
        });
        loop.run_until_idle();
        return result->value();
    }
};

TEST_F(BringUp, WithoutAdapterItRetriesEvery2sAndAttachesWhenOneAppears) {
    start();
    loop.advance(4s);
    // Attempts fall at 0, 2 and 4 seconds, which makes three calls and one log line for each.
    EXPECT_EQ(central->calls, 3);
    EXPECT_EQ(durud_lines, std::vector<std::string>(3, "BLE transport unavailable; retrying: no bluetooth adapter"));
    // With no real transport attached, the lazy one answers with its own text.
    EXPECT_EQ(start_scan(), std::unexpected(std::string("Bluetooth is not available")));

    central->answer = std::vector<std::shared_ptr<BleAdapter>>{adapter};
    // The fourth attempt, at 6 seconds, finds the adapter and adds no further retry line.
    loop.advance(2s);
    EXPECT_EQ(durud_lines.size(), 3u);
    EXPECT_EQ(std::count(ble_lines.begin(), ble_lines.end(), "lazy transport: real transport attached"), 1);
    // The adapter's actual state follows the attach.
    EXPECT_EQ(events(),
              (std::vector<TransportEvent>{TransportEvent::AdapterStateChanged{durud::AdapterState::PoweredOn}}));
    EXPECT_TRUE(start_scan());

    // Ten seconds would leave room for five more retries. The call count stays at 4, so retrying
    // ends once a transport is attached.
    loop.advance(10s);
    EXPECT_EQ(durud_lines.size(), 3u);
    EXPECT_EQ(central->calls, 4);
}

TEST_F(BringUp, FailedAttemptsNameWhatFailed) {
    struct Case {
        const char* what;
        // Sets up the fakes for its case. It receives the fixture as an argument because the
        // table's lambdas capture nothing.
        std::function<void(BringUp&)> arrange;
        const char* line;
    };
    const Case cases[] = {
        {"adapters unlistable",
         [](BringUp& t) { t.central->answer = std::unexpected(std::string("org.bluez not running")); },
         "BLE transport unavailable; retrying: bluetooth adapters: org.bluez not running"},
        {"event stream refused",
         [](BringUp& t) {
             // Replaces the error left by the previous case with a usable adapter, so that this
             // attempt gets as far as the event stream.
             t.central->answer = std::vector<std::shared_ptr<BleAdapter>>{t.adapter};
             t.adapter->events_result = std::unexpected(std::string("match rule refused"));
         },
         "BLE transport unavailable; retrying: adapter events: match rule refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        durud_lines.clear();
        c.arrange(*this);
        // Calls a single attempt directly, without the retry loop around it, so its error can be
        // read as a value.
        auto attempt = loop.spawn([this]() -> boost::asio::awaitable<std::expected<BleBringUpAttempt, std::string>> {
            BleBringUpConfig config{.open_central = [this] { return central; },
                                    .write_delay = [] { return std::chrono::milliseconds(10); },
                                    .ble_log = [](std::string_view) {},
                                    .durud_log = [](std::string_view) {}};
            co_return co_await bring_up_attempt(config, loop.timers());
        });
        loop.run_until_idle();
        ASSERT_TRUE(attempt->done());
        ASSERT_FALSE(attempt->value());
        // The attempt's error lacks the prefix of the log line. Adding it here lets the table show
        // the complete lines.
        EXPECT_EQ("BLE transport unavailable; retrying: " + attempt->value().error(), c.line);
    }
}

TEST_F(BringUp, TheTransportPacesWritesWithTheConfiguredDelay) {
    central->answer = std::vector<std::shared_ptr<BleAdapter>>{adapter};
    auto& amp = adapter->add(amp_id, durud_service_only());
    start();
    auto connected = loop.spawn([this]() -> boost::asio::awaitable<durud::TransportResult> {
        co_return co_await lazy->connect(amp_id);
    });
    loop.run_until_idle();
    // No scan has reported this device, so a plain connect does not know it. The saved connect
    // below reaches the same address without a scan.
    EXPECT_EQ(connected->value(), std::unexpected(std::string("unknown device 0A:1B:2C:3D:4E:5F")));
    auto saved = loop.spawn([this]() -> boost::asio::awaitable<std::expected<bool, std::string>> {
        co_return co_await lazy->connect_saved(amp_id);
    });
    loop.run_until_idle();
    EXPECT_EQ(saved->value(), true);
    // 150 bytes are too many for one write and go out as two, which gives a gap to measure. The
    // write refers to this vector, so it must live until the write is done.
    const std::vector<std::uint8_t> bytes(150);
    loop.spawn([&]() -> boost::asio::awaitable<void> { (void)co_await lazy->write(bytes); });
    // One second is far more than the 25 ms pause between the two writes, so both are recorded by
    // now.
    loop.advance(1s);
    ASSERT_EQ(amp.writes.size(), 2u);
    EXPECT_EQ(amp.writes[1].at - amp.writes[0].at, 25ms);
}

TEST_F(BringUp, AnEndedEventStreamBringsTheTransportUpAgain) {
    central->answer = std::vector<std::shared_ptr<BleAdapter>>{adapter};
    start();
    // Also takes the event of the first attach out of the receiver.
    EXPECT_EQ(events().size(), 1u);
    adapter->central_events.end();
    // No time is advanced, so the new attempt must follow the end of the stream at once and not
    // after the 2 s wait.
    loop.run_until_idle();
    EXPECT_EQ(durud_lines,
              std::vector<std::string>{"Bluetooth central event stream ended; bringing Bluetooth up again"});
    // One attach comes from start() and the second from the renewed bring-up.
    EXPECT_EQ(std::count(ble_lines.begin(), ble_lines.end(), "lazy transport: real transport attached"), 2);
    // The new transport hears the central again.
    adapter->add(amp_id, durud_service_only());
    EXPECT_TRUE(start_scan());
    // Drops the events of the second attach so that the last check sees the discovery alone.
    events();
    adapter->report(CentralEvent{CentralEvent::Discovered{address_of(amp_id)}});
    loop.run_until_idle();
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Discovered{amp_id, "Durud", 0}}));
}

TEST_F(BringUp, AGoneAdapterIsDetachedReportedOffAndReattachedWhenOneReturns) {
    central->answer = std::vector<std::shared_ptr<BleAdapter>>{adapter};
    start();
    EXPECT_EQ(events(),
              (std::vector<TransportEvent>{TransportEvent::AdapterStateChanged{durud::AdapterState::PoweredOn}}));

    // Unplugged: the old adapter only answers with the platform's raw complaint.
    adapter->start_scan_result = std::unexpected(std::string("org.freedesktop.DBus.Error.UnknownObject: no hci0"));
    // An empty list means that the central answers but has no adapter, so the attempt right after
    // the stream's end fails and a retry is due 2 s later.
    central->answer = std::vector<std::shared_ptr<BleAdapter>>{};
    adapter->central_events.end();
    loop.run_until_idle();
    EXPECT_EQ(events(),
              (std::vector<TransportEvent>{TransportEvent::AdapterStateChanged{durud::AdapterState::PoweredOff}}));
    // The old adapter would answer with its raw error. Getting the lazy transport's own text
    // proves that it is no longer attached.
    EXPECT_EQ(start_scan(), std::unexpected(std::string("Bluetooth is not available")));
    EXPECT_EQ(std::count(ble_lines.begin(), ble_lines.end(), "lazy transport: real transport detached"), 1);
    EXPECT_EQ(durud_lines, (std::vector<std::string>{
                               "Bluetooth central event stream ended; bringing Bluetooth up again",
                               "BLE transport unavailable; retrying: no bluetooth adapter",
                           }));

    // A new object, because the old adapter still refuses to scan. Its own call count then shows
    // which adapter the scan reached.
    auto returned = std::make_shared<FakeAdapter>(loop.timers());
    central->answer = std::vector<std::shared_ptr<BleAdapter>>{returned};
    // Reaches the retry that was due 2 s after the failed attempt.
    loop.advance(2s);
    EXPECT_EQ(events(),
              (std::vector<TransportEvent>{TransportEvent::AdapterStateChanged{durud::AdapterState::PoweredOn}}));
    EXPECT_TRUE(start_scan());
    EXPECT_EQ(returned->start_scan_calls, 1);
}

}  // namespace
}  // namespace brindmoor::adapters::testing
