// The placeholder transport: its own answers before attach, forwarding and relaying after.

#include <gtest/gtest.h>

#include "adapters/ble/lazy_transport.hpp"
#include "adapters/ble/print_event.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::adapters {
namespace {

using namespace std::chrono_literals;
using durud::TransportEvent;
using durud::TransportResult;

// A transport that records the calls forwarded to it; its write takes a while.
class RecordingTransport final : public durud::AmpTransport {
public:
    explicit RecordingTransport(runtime::TimerService& timers) : timers_(timers) {}

    std::vector<std::string> calls;
    durud::TransportEventSender events = durud::TransportEvents::create(durud::transport_event_capacity);

    boost::asio::awaitable<TransportResult> start_scan() override {
        calls.push_back("start_scan");
        // A refusal with its own text, unlike the placeholder's "Bluetooth is not available", so a
        // test can tell which of the two answered. `connect_saved` answers true for the same
        // reason.
        co_return std::unexpected(std::string("scan: refused"));
    }
    boost::asio::awaitable<void> stop_scan() override {
        calls.push_back("stop_scan");
        co_return;
    }
    boost::asio::awaitable<TransportResult> connect(std::string id) override {
        calls.push_back("connect " + id);
        co_return TransportResult{};
    }
    boost::asio::awaitable<std::expected<bool, std::string>> connect_saved(std::string id) override {
        calls.push_back("connect_saved " + id);
        co_return true;
    }
    boost::asio::awaitable<void> disconnect() override {
        calls.push_back("disconnect");
        co_return;
    }
    boost::asio::awaitable<TransportResult> write(std::span<const std::uint8_t> bytes) override {
        // Recorded before the sleep, so a test can see that the write has started while it is
        // still unfinished.
        calls.push_back("write " + std::to_string(bytes.size()));
        co_await runtime::sleep_for(timers_, 5s);
        co_return TransportResult{};
    }
    durud::TransportEventReceiver subscribe() override { return events.subscribe(); }

private:
    runtime::TimerService& timers_;
};

// Member order matters. `lines` comes before `lazy`, whose logger writes into it, and `loop` comes
// before `real`, which keeps a reference to its timers. `receiver` subscribes during construction,
// so it is always taken before `attach()`.
class LazyTransportTest : public ::testing::Test {
public:
    runtime::testing::TestLoop loop;
    std::vector<std::string> lines;
    std::shared_ptr<LazyTransport> lazy =
        std::make_shared<LazyTransport>([this](std::string_view line) { lines.emplace_back(line); });
    durud::TransportEventReceiver receiver = lazy->subscribe();
    std::shared_ptr<RecordingTransport> real = std::make_shared<RecordingTransport>(loop.timers());

    // Runs a task to its end without moving the clock and returns its result. It suits only tasks
    // that never wait on a timer; the forwarded write sleeps for 5 s, so tests spawn it themselves
    // and advance the loop.
    template <typename F>
    auto run(F task) {
        auto result = loop.spawn(std::move(task));
        loop.run_until_idle();
        return result->value();
    }

    void attach() {
        run([this]() -> boost::asio::awaitable<void> { co_await lazy->attach(real); });
    }

    std::vector<TransportEvent> events() {
        // Drains the receiver, so each call returns only what arrived since the previous one.
        std::vector<TransportEvent> received;
        while (auto event = receiver.try_receive()) received.push_back(std::move(*event));
        return received;
    }
};

// Without a real transport, operations that need the radio are refused, while stopping a scan
// quietly succeeds.
TEST_F(LazyTransportTest, BeforeAttachItAnswersOnItsOwnWithoutLogging) {
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(run([&]() -> boost::asio::awaitable<TransportResult> { co_return co_await lazy->write(bytes); }),
              std::unexpected(std::string("not connected")));
    EXPECT_EQ(run([&]() -> boost::asio::awaitable<TransportResult> { co_return co_await lazy->start_scan(); }),
              std::unexpected(std::string("Bluetooth is not available")));
    EXPECT_EQ(run([&]() -> boost::asio::awaitable<TransportResult> { co_return co_await lazy->connect("X"); }),
              std::unexpected(std::string("Bluetooth is not available")));
    // Comparing with `false` requires a value, so this also shows that the answer is a plain no
    // and not an error.
    EXPECT_EQ(run([&]() -> boost::asio::awaitable<std::expected<bool, std::string>> {
                  co_return co_await lazy->connect_saved("X");
              }),
              false);
    run([&]() -> boost::asio::awaitable<void> { co_await lazy->stop_scan(); });
    // Checked before the disconnect, to prove that none of the calls so far sent an event.
    // Disconnect alone does, so a listener hears the end of a link even with nothing attached.
    EXPECT_TRUE(events().empty());
    run([&]() -> boost::asio::awaitable<void> { co_await lazy->disconnect(); });
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Disconnected{false}}));
    EXPECT_TRUE(lines.empty());
}

TEST_F(LazyTransportTest, AfterAttachEveryOperationIsForwardedWithItsResult) {
    attach();
    // Compares the whole log, so attaching must write exactly one line.
    EXPECT_EQ(lines, std::vector<std::string>{"lazy transport: real transport attached"});
    const std::vector<std::uint8_t> bytes(7);
    EXPECT_EQ(run([&]() -> boost::asio::awaitable<TransportResult> { co_return co_await lazy->start_scan(); }),
              std::unexpected(std::string("scan: refused")));
    run([&]() -> boost::asio::awaitable<void> { co_await lazy->stop_scan(); });
    EXPECT_TRUE(run([&]() -> boost::asio::awaitable<TransportResult> { co_return co_await lazy->connect("A"); }));
    EXPECT_EQ(run([&]() -> boost::asio::awaitable<std::expected<bool, std::string>> {
                  co_return co_await lazy->connect_saved("B");
              }),
              true);
    run([&]() -> boost::asio::awaitable<void> { co_await lazy->disconnect(); });
    // Spawned instead of passed to `run()`, because the recording transport finishes a write only
    // after 5 s of virtual time.
    auto written = loop.spawn([&]() -> boost::asio::awaitable<TransportResult> { co_return co_await lazy->write(bytes); });
    loop.advance(5s);
    EXPECT_TRUE(written->value());
    // The exact list shows that each operation reaches the real transport once, in call order and
    // with its argument: the seven bytes arrive as "write 7".
    EXPECT_EQ(real->calls, (std::vector<std::string>{"start_scan", "stop_scan", "connect A", "connect_saved B",
                                                     "disconnect", "write 7"}));
    EXPECT_TRUE(events().empty());  // the forwarded disconnect sends nothing of its own
}

TEST_F(LazyTransportTest, ReceiversTakenBeforeAttachHearTheRealTransportInOrder) {
    // Together with the fixture's `receiver` this gives three listeners: two from before the
    // attach and one from after it. All must hear the same events, which shows that attaching does
    // not cut off or replace the earlier ones.
    auto later = lazy->subscribe();
    attach();
    auto after_attach = lazy->subscribe();
    (void)real->events.send(TransportEvent::Connected{"A", "Durud"});
    (void)real->events.send(TransportEvent::Ready{});
    (void)real->events.send(TransportEvent::Notification{{1, 2}});
    // The relay is a task on the loop, so events sent to the real transport reach the listeners
    // only once the loop runs.
    loop.run_until_idle();
    const std::vector<TransportEvent> expected{TransportEvent::Connected{"A", "Durud"}, TransportEvent::Ready{},
                                               TransportEvent::Notification{{1, 2}}};
    EXPECT_EQ(events(), expected);
    // Each receiver has its own position in the channel: draining the fixture's receiver above
    // took nothing from these two.
    for (auto* r : {&later, &after_attach}) {
        std::vector<TransportEvent> got;
        while (auto event = r->try_receive()) got.push_back(*event);
        EXPECT_EQ(got, expected);
    }
}

TEST_F(LazyTransportTest, ARelayThatFallsBehindLosesTheOldestAndGoesOn) {
    attach();
    // 300 events before the relay runs: it hears of a lag and relays the 256 newest.
    for (int i = 0; i < 300; ++i) (void)real->events.send(TransportEvent::Notification{{static_cast<std::uint8_t>(i)}});
    loop.run_until_idle();
    auto relayed = events();
    ASSERT_EQ(relayed.size(), 256u);
    // 300 - 256 = 44 events are lost, numbers 0 to 43, so the oldest one kept is number 44. The
    // byte wraps at 256 and events 256 to 299 carry 0 to 43 again, so the value 44 occurs just
    // once and identifies the event.
    EXPECT_EQ(relayed.front(), (TransportEvent{TransportEvent::Notification{{44}}}));
    (void)real->events.send(TransportEvent::Ready{});
    // A lag must not end the relay: an event sent afterwards still gets through.
    loop.run_until_idle();
    EXPECT_EQ(events(), std::vector<TransportEvent>{TransportEvent::Ready{}});
}

TEST_F(LazyTransportTest, ASlowForwardedWriteDoesNotHoldUpADisconnect) {
    attach();
    const std::vector<std::uint8_t> bytes(3);
    auto written = loop.spawn([&]() -> boost::asio::awaitable<TransportResult> { co_return co_await lazy->write(bytes); });
    // Gets the write as far as its sleep inside the real transport, so the disconnect below meets
    // a forwarded call in progress.
    loop.run_until_idle();
    // The clock stands still here, so the disconnect has to complete while the write is pending.
    // If the placeholder held a lock across a forwarded call, the task would not be finished when
    // `run()` reads its result.
    run([&]() -> boost::asio::awaitable<void> { co_await lazy->disconnect(); });
    EXPECT_FALSE(written->done());
    EXPECT_EQ(real->calls, (std::vector<std::string>{"write 3", "disconnect"}));
    // The write was only overtaken, not cancelled, and completes at its usual time.
    loop.advance(5s);
    EXPECT_TRUE(written->done());
}

TEST_F(LazyTransportTest, OwnAnnouncementsGoStraightToItsChannel) {
    // Nothing is attached and the loop is not run before the check, so the event must be in the
    // channel by the time `announce()` returns.
    lazy->announce(TransportEvent::AdapterStateChanged{durud::AdapterState::PoweredOff});
    EXPECT_EQ(events(), (std::vector<TransportEvent>{
                            TransportEvent::AdapterStateChanged{durud::AdapterState::PoweredOff}}));
}

}  // namespace
}  // namespace brindmoor::adapters
