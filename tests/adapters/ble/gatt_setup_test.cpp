// GATT set-up: discovery passes, the shared 10 s budget, subscriptions, single flight.

#include "adapters/ble/ble_fixture.hpp"

namespace brindmoor::adapters::testing {
namespace {

using GattSetup = BleTransportTest;

// Runs finish_connection for the amp (as the central loop would) until it ends.
void finish(BleTransportTest& test, std::chrono::milliseconds allow = 0ms) {
    // Spawned rather than awaited, so that the test can move virtual time while the set-up sleeps
    // between attempts.
    auto done = test.loop.spawn(
        [&test]() -> boost::asio::awaitable<void> { co_await test.transport->finish_connection(amp_id); });
    // The first attempt happens here, at time zero. With `allow` left at zero the set-up must
    // therefore finish without waiting on any timer.
    test.loop.run_until_idle();
    if (allow > 0ms) test.loop.advance(allow);
    // The set-up has to be over within exactly the allowed time. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_TRUE(done->done());
}

const BleCharacteristic write_char = characteristic(0xffc1, 0xffc0);
const BleCharacteristic notify_char = characteristic(0xffc2, 0xffc0, true);

// `passes` is the discovery script, whose last entry repeats until the set-up gives up.
// `timeout_line` is the expected log text and `error` is what the user-facing event must carry.
struct TimeoutCase {
    const char* what;
    std::deque<BleResult<std::vector<BleCharacteristic>>> passes;
    const char* timeout_line;
    const char* error;
};

// Passes run at 0, 300, 600 ms and so on. The one at 9900 ms is still inside the 10 s budget, so
// one more wait follows and the set-up ends at 10200 ms. That is 10200 / 300 = 34 waits and 35
// passes.
TEST_F(GattSetup, MissingCharacteristicsArePolledEvery300msUntilTheDeadline) {
    const TimeoutCase cases[] = {
        {"write but never notify",
         {std::vector{write_char}},
         "characteristic discovery timed out after 10200ms (35 pass(es), write_char_found=true)",
         "No characteristics found"},
        {"no Durud service",
         {std::vector<BleCharacteristic>{}},
         "characteristic discovery timed out after 10200ms (35 pass(es), write_char_found=false)",
         "Durud service not found"},
        {"only the last pass counts",
         {std::vector{write_char}, std::vector{write_char}, std::vector<BleCharacteristic>{}},
         "characteristic discovery timed out after 10200ms (35 pass(es), write_char_found=false)",
         "Durud service not found"},
        {"notify in the wrong service",
         {std::vector{write_char, characteristic(0xffc2, 0xffc8, true)}},
         "characteristic discovery timed out after 10200ms (35 pass(es), write_char_found=true)",
         "No characteristics found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_afresh();
        auto& amp = cached_amp();
        amp.discovery_passes = c.passes;
        // Set by hand because no connect call runs here; the check below then shows that a
        // timed-out set-up clears the target.
        transport->state().with([](DurudBleState& s) { s.pending_target = amp_id; });
        const auto before = loop.timers().now();
        finish(*this, 10200ms);

        EXPECT_EQ(loop.timers().now() - before, 10200ms);
        EXPECT_EQ(amp.discovery_calls, 35);
        const auto log = take_lines();
        // Guards the index below: with fewer than two lines, `log.size() - 2` would wrap around.
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[log.size() - 2], c.timeout_line);
        EXPECT_EQ(log.back(), std::string("finish_connection id=0A:1B:2C:3D:4E:5F: failed: ") + c.error);
        EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Error{c.error}}));
        EXPECT_EQ(amp.disconnect_calls, 1);
        const auto state = snapshot();
        EXPECT_FALSE(state.pending_target);
        EXPECT_FALSE(state.setup_in_progress);
        EXPECT_FALSE(state.link);
    }
}

TEST_F(GattSetup, LateCharacteristicsAreResolvedOnALaterPass) {
    auto& amp = cached_amp();
    // Passes run at 0, 300 and 600 ms. The second finds only the write characteristic, which is
    // not enough, so the set-up has to go on to the third.
    amp.discovery_passes = {std::vector<BleCharacteristic>{}, std::vector{write_char}, durud_layout()};
    finish(*this, 600ms);
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Ready{}}));
    const auto log = take_lines();
    EXPECT_EQ(log[1], "characteristics resolved after 600ms (3 discovery pass(es))");
    EXPECT_EQ(log[2], "subscribed FFC2 notifications after 600ms");
}

// Unlike a missing characteristic, an error from the discovery call is not polled again: the
// second pass, at 300 ms, ends the set-up although most of the budget is left.
TEST_F(GattSetup, DiscoveryErrorFailsAtOnce) {
    auto& amp = cached_amp();
    amp.discovery_passes = {std::vector<BleCharacteristic>{}, std::unexpected(std::string("le-connection-abort"))};
    finish(*this, 300ms);
    EXPECT_EQ(amp.discovery_calls, 2);
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Error{"service discovery: le-connection-abort"}}));
    // An early end must not leave the budget or polling timers armed.
    EXPECT_EQ(loop.timers().pending_timers(), 0u);
}

TEST_F(GattSetup, FailingNotifySubscriptionIsRetriedUntilTheBudgetIsSpent) {
    auto& amp = cached_amp();
    // A single entry repeats, so each attempt is answered with busy.
    amp.subscribe_results["charffc2"] = {std::unexpected(std::string("busy"))};
    finish(*this, 10200ms);
    EXPECT_EQ(amp.subscribed.size(), 35u);
    const auto log = take_lines();
    // One fewer than the 35 attempts: the last failure comes after the deadline and turns into the
    // error event instead of a retry.
    EXPECT_EQ(std::count(log.begin(), log.end(), "subscribe retry after: busy"), 34);
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Error{"notification setup failed: busy"}}));
    EXPECT_EQ(amp.disconnect_calls, 1);
}

TEST_F(GattSetup, DiscoveryAndSubscriptionShareOneBudget) {
    auto& amp = cached_amp();
    // 20 passes (5.7 s) to find the characteristics, then the subscription keeps failing.
    amp.discovery_passes = std::deque<BleResult<std::vector<BleCharacteristic>>>(19, std::vector<BleCharacteristic>{});
    // The layout is entry 20, reached after 19 waits of 300 ms, which is 5.7 s.
    amp.discovery_passes.push_back(durud_layout());
    amp.subscribe_results["charffc2"] = {std::unexpected(std::string("busy"))};
    finish(*this, 10200ms);
    EXPECT_EQ(amp.discovery_calls, 20);
    // From 5.7 s to 10.2 s there are 4.5 / 0.3 = 15 waits, hence 16 attempts. A fresh budget for
    // the subscription would allow 35 and run past the time given to `finish`.
    EXPECT_EQ(amp.subscribed.size(), 16u);  // 5.7 s, 6.0 s … 10.2 s
}

TEST_F(GattSetup, SubscriptionThatRecoversEndsReady) {
    auto& amp = cached_amp();
    // Attempts at 0 and 300 ms are refused and the one at 600 ms succeeds. Only the last counts
    // for the outcome, so no error event may be sent.
    amp.subscribe_results["charffc2"] = {std::unexpected(std::string("busy")), std::unexpected(std::string("busy")),
                                         BleResult<void>{}};
    finish(*this, 600ms);
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Ready{}}));
    const auto log = take_lines();
    EXPECT_EQ(log[2], "subscribe retry after: busy");
    EXPECT_EQ(log[4], "subscribed FFC2 notifications after 600ms");
}

// An empty `answer` leaves the subscribe script unset, which the fake treats as success.
// `subscribed` lists the expected handles in call order, and an empty `line` stands for a case
// that logs no X subscription.
struct XNotifyCase {
    const char* what;
    BleCharacteristic x;
    std::optional<BleResult<void>> answer;
    std::vector<std::string> subscribed;
    std::optional<std::string> line;
};

// FFCA is subscribed only if it can notify and sits in service FFC8, and only after FFC2. A
// refusal is logged, but Ready is still sent.
TEST_F(GattSetup, XNotifyIsSubscribedOnceWhenPresentAndNeverFailsTheSetUp) {
    const XNotifyCase cases[] = {
        {"subscribed", characteristic(0xffca, 0xffc8, true), std::nullopt, {"charffc2", "charffca"},
         "subscribed FFCA (X service): Ok(())"},
        {"refused", characteristic(0xffca, 0xffc8, true), std::unexpected(std::string("not permitted")),
         {"charffc2", "charffca"}, "subscribed FFCA (X service): Err(\"not permitted\")"},
        {"without notify property", characteristic(0xffca, 0xffc8, false), std::nullopt, {"charffc2"}, std::nullopt},
        {"outside the X service", characteristic(0xffca, 0xffc0, true), std::nullopt, {"charffc2"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_afresh();
        auto& amp = cached_amp();
        auto layout = durud_layout();
        layout.push_back(c.x);
        amp.discovery_passes = {layout};
        if (c.answer) amp.subscribe_results["charffca"] = {*c.answer};
        // No time is allowed, so a refused X subscription may not be retried with a wait.
        finish(*this);
        EXPECT_EQ(amp.subscribed, c.subscribed);
        EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Ready{}}));
        const auto log = take_lines();
        EXPECT_EQ(std::count(log.begin(), log.end(), c.line.value_or("-")), c.line ? 1 : 0);
    }
}

TEST_F(GattSetup, UnopenableNotificationStreamDropsTheStoredLink) {
    auto& amp = cached_amp();
    amp.notifications_result = std::unexpected(std::string("no fd"));
    finish(*this);
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Error{"notification stream: no fd"}}));
    const auto state = snapshot();
    EXPECT_FALSE(state.link);
    // The link had already been stored when the stream failed to open: the generation stays at 1
    // although the link itself is gone.
    EXPECT_EQ(state.link_generation, 1u);
    EXPECT_EQ(amp.disconnect_calls, 1);
}

TEST_F(GattSetup, ASecondSetUpWhileOneRunsOnlyLogs) {
    auto& amp = cached_amp();
    // The empty first pass parks the first set-up in its 300 ms wait, which leaves it running
    // while the second one is started.
    amp.discovery_passes = {std::vector<BleCharacteristic>{}, durud_layout()};
    auto first = loop.spawn([this]() -> boost::asio::awaitable<void> { co_await transport->finish_connection(amp_id); });
    loop.run_until_idle();
    // Drops the first set-up's lines, so the comparison below sees only what the second one logs.
    take_lines();
    finish(*this);
    EXPECT_EQ(take_lines(), std::vector<std::string>{
                                "finish_connection id=0A:1B:2C:3D:4E:5F: setup already running or link live, skipping"});
    loop.advance(300ms);
    EXPECT_TRUE(first->done());
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Ready{}}));
    // Both passes belong to the first set-up; the skipped one never reached discovery.
    EXPECT_EQ(amp.discovery_calls, 2);
}

// No `cached_amp()` call here, so the id is unknown to the session. This failure leaves
// `pending_target` in place, unlike the discovery timeout above, but must still release the
// single-flight flag.
TEST_F(GattSetup, ConnectedPeripheralMissingFromTheCacheIsReported) {
    transport->state().with([](DurudBleState& s) { s.pending_target = amp_id; });
    finish(*this);
    EXPECT_EQ(take_lines().back(), "finish_connection id=0A:1B:2C:3D:4E:5F: peripheral not in session cache");
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Error{"connected peripheral unknown"}}));
    const auto state = snapshot();
    EXPECT_FALSE(state.setup_in_progress);
    EXPECT_EQ(state.pending_target, amp_id);
}

TEST_F(GattSetup, AFailedSetUpKeepsTheTargetOfAConnectToAnotherAmp) {
    auto& first = cached_amp(amp_id);
    first.discovery_passes = {std::vector{write_char}};  // never the notify characteristic
    auto& second = cached_amp(other_id, named("Durud Go"));
    // Longer than the 10.2 s the first set-up takes to give up, so that failure falls while this
    // connect is still pending.
    second.connect_takes = 12s;
    start_central_loop();
    // The connect returns at once; the connected event it causes makes the central loop start the
    // set-up, which then polls.
    run([this]() -> boost::asio::awaitable<void> { (void)co_await transport->connect(amp_id); });
    // The first amp's set-up is polling; meanwhile the user picks the second.
    loop.spawn([this]() -> boost::asio::awaitable<void> { (void)co_await transport->connect(other_id); });
    loop.run_until_idle();
    EXPECT_EQ(snapshot().pending_target, other_id);

    loop.advance(10200ms);  // the first set-up gives up
    // A failing set-up may clear the pending target only if it is its own. Here the target already
    // names the other amp and must survive, together with its name.
    EXPECT_EQ(snapshot().pending_target, other_id);
    EXPECT_EQ(snapshot().pending_name, "Durud Go");
    // 12.2 s have now passed, beyond the 12 s connect, and the second amp's set-up needs no
    // further wait.
    loop.advance(2s);  // the second amp's platform connect completes
    const auto sent = events();
    ASSERT_FALSE(sent.empty());
    // Only the last event is compared, because those of the first amp's connect and failure come
    // before it.
    EXPECT_EQ(sent.back(), TransportEvent{TransportEvent::Ready{}});
    ASSERT_TRUE(snapshot().link);
    EXPECT_EQ(snapshot().link->device_id, other_id);
}

}  // namespace
}  // namespace brindmoor::adapters::testing
