// Traffic over a link: paced pieces, serialised writes, notifications, teardown.

#include "adapters/ble/ble_fixture.hpp"

namespace brindmoor::adapters::testing {
namespace {

using Writes = BleTransportTest;
using Teardown = BleTransportTest;

// Fills a payload with one repeated byte. Tests that look only at sizes take the default; the
// interleaving test gives each payload its own fill, so the first byte of a piece tells which
// write it came from.
std::vector<std::uint8_t> block(std::size_t size, std::uint8_t fill = 0xab) {
    return std::vector<std::uint8_t>(size, fill);
}

struct PieceCase {
    std::size_t size;
    std::vector<std::size_t> pieces;
};

// The piece count is the size divided by 100, rounded up, and the pause falls only between pieces.
// 250 bytes go out as 100, 100 and 50 at 0, 10 and 20 ms; 101 bytes is the smallest size that
// needs a second piece.
TEST_F(Writes, BlocksGoOutInPiecesOfAtMost100BytesWithThePauseBetween) {
    const PieceCase cases[] = {{100, {100}}, {101, {100, 1}}, {250, {100, 100, 50}}, {1, {1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Every case counts amp.writes from zero, so nothing written for the previous size may
        // remain.
        start_afresh();
        auto& amp = linked_amp();
        const auto bytes = block(c.size);
        // Taken before the write is spawned, because the times of the pieces are checked as exact
        // offsets from it, with no tolerance.
        const auto start = loop.timers().now();
        auto result = loop.spawn([&]() -> boost::asio::awaitable<durud::TransportResult> {
            co_return co_await transport->write(bytes);
        });
        // The longest case needs two pauses, 20 ms, so 100 ms lets each of them finish.
        loop.advance(100ms);
        ASSERT_TRUE(result->done());
        EXPECT_TRUE(result->value());
        ASSERT_EQ(amp.writes.size(), c.pieces.size());
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(amp.writes[i].bytes.size(), c.pieces[i]);
            EXPECT_EQ(amp.writes[i].characteristic, "charffc1");
            // Piece i leaves after i pauses, so the first one goes out at once.
            EXPECT_EQ(amp.writes[i].at - start, i * 10ms);
        }
        const auto log = take_lines();
        // No pause follows the last piece: three pieces are logged as (3 - 1) * 10 = 20ms, and a
        // single piece as 0ms.
        EXPECT_EQ(log.back(), "write of " + std::to_string(c.size) + " bytes completed in " +
                                  std::to_string((c.pieces.size() - 1) * 10) + "ms");
    }
}

TEST_F(Writes, StartLineShowsCountsAndAtMost48BytesOfPreview) {
    linked_amp();
    // 60 bytes still fit in one piece but exceed the preview. As the values count up from 0, the
    // cut can be read off the hex: it ends at 2f, which is 47 and so the 48th byte, followed by
    // the dots.
    std::vector<std::uint8_t> bytes(60);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    run([&]() -> boost::asio::awaitable<void> { (void)co_await transport->write(bytes); });
    EXPECT_EQ(take_lines().front(),
              "write 60 bytes in 1 sub-write(s): "
              "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f...");
}

// Zero bytes make zero pieces, which counts as success rather than as an error. Both log lines
// still appear, the first with an empty preview.
TEST_F(Writes, EmptyBlockWritesNothingAndSucceeds) {
    auto& amp = linked_amp();
    auto result = run([this]() -> boost::asio::awaitable<durud::TransportResult> {
        co_return co_await transport->write({});
    });
    EXPECT_TRUE(result->value());
    EXPECT_TRUE(amp.writes.empty());
    EXPECT_EQ(take_lines(), (std::vector<std::string>{"write 0 bytes in 0 sub-write(s): ",
                                                      "write of 0 bytes completed in 0ms"}));
}

// No amp is linked here. The refusal comes before the start line is logged, so it is the only
// line, and the caller gets the reason as the error value.
TEST_F(Writes, WithoutALinkTheWriteIsRefused) {
    const auto bytes = block(5);
    auto result = run([&]() -> boost::asio::awaitable<durud::TransportResult> {
        co_return co_await transport->write(bytes);
    });
    EXPECT_EQ(result->value(), std::unexpected(std::string("not connected")));
    EXPECT_EQ(take_lines(), std::vector<std::string>{"write of 5 bytes refused: not connected"});
}

TEST_F(Writes, AFailedPieceEndsTheWriteAndTheRestIsNeverSent) {
    auto& amp = linked_amp();
    // The piece number counts from one, so this fails the second of the three pieces that 250
    // bytes make.
    amp.failing_piece = std::pair<std::size_t, std::string>{2, "ATT error 0x0e"};
    const auto bytes = block(250);
    auto result = loop.spawn([&]() -> boost::asio::awaitable<durud::TransportResult> {
        co_return co_await transport->write(bytes);
    });
    loop.advance(100ms);
    // The caller sees the error with "write: " in front, while the log line has the bare error
    // together with the piece number and the time, here one pause of 10 ms.
    EXPECT_EQ(result->value(), std::unexpected(std::string("write: ATT error 0x0e")));
    // The failing piece is recorded too, so two entries mean one sent, one failed and the third
    // never tried.
    EXPECT_EQ(amp.writes.size(), 2u);
    EXPECT_EQ(take_lines().back(), "sub-write 2/3 failed after 10ms: ATT error 0x0e");
    // The lock was released: the next write goes through.
    amp.failing_piece.reset();
    auto next = run([&]() -> boost::asio::awaitable<durud::TransportResult> {
        co_return co_await transport->write(std::span(bytes).first(10));
    });
    EXPECT_TRUE(next->value());
}

// Both writes are spawned before time moves on, so the second is already waiting during the pauses
// of the first. Three pieces each must arrive as 1, 1, 1, 2, 2, 2; a lock held for one piece
// instead of the whole block would let them mix.
TEST_F(Writes, ConcurrentWritesNeverInterleaveTheirPieces) {
    auto& amp = linked_amp();
    const auto first = block(250, 0x01);
    const auto second = block(250, 0x02);
    loop.spawn([&]() -> boost::asio::awaitable<void> { (void)co_await transport->write(first); });
    loop.spawn([&]() -> boost::asio::awaitable<void> { (void)co_await transport->write(second); });
    loop.advance(1s);
    ASSERT_EQ(amp.writes.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(amp.writes[i].bytes.front(), i < 3 ? 0x01 : 0x02) << i;
}

TEST_F(Writes, ZeroDelayWritesEveryPieceAtOnce) {
    // The pause is given when the transport is made, so a new transport is needed. The receiver
    // has to be taken from it as well, and both before linked_amp(), so that the link belongs to
    // the new transport.
    transport = make_transport(0ms);
    receiver = transport->subscribe();
    auto& amp = linked_amp();
    const auto bytes = block(300);
    run([&]() -> boost::asio::awaitable<void> { (void)co_await transport->write(bytes); });
    ASSERT_EQ(amp.writes.size(), 3u);
    // Equal times for the first and third piece show that no time passed between any of them.
    EXPECT_EQ(amp.writes[2].at, amp.writes[0].at);
}

// Only the value of ffc2 becomes an event, with its bytes unchanged. The one from ffca leaves a
// log line with its full UUID and reaches no listener.
TEST_F(Teardown, NotificationsOfFfc2ReachListenersAndOthersAreDropped) {
    auto& amp = linked_amp();
    amp.notify(0xffc2, {0x01, 0x02, 0x03});
    amp.notify(0xffca, {0x09});
    loop.run_until_idle();
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Notification{{0x01, 0x02, 0x03}}}));
    EXPECT_EQ(take_lines(), (std::vector<std::string>{
                                "notify 3 bytes: 010203",
                                "ignoring notify from 0000ffca-0000-1000-8000-00805f9b34fb",
                            }));
}

// One way for a link to end. The pump notices it by the end of its stream, the central by its own
// report; the table pairs each of the three combinations in which at least one notices with both
// values of asked, which gives six rows.
struct LossCase {
    const char* what;
    bool asked;            // disconnect() was called first
    bool central_reports;  // the central also reports the device gone
    bool stream_ends;      // the notification stream ends
};

TEST_F(Teardown, OneLinkLossGivesExactlyOneDisconnected) {
    const LossCase cases[] = {
        {"asked, both report", true, true, true},
        {"asked, only the pump sees it", true, false, true},
        {"asked, only the central sees it", true, true, false},
        {"dropped by the amp, both report", false, true, true},
        {"dropped by the amp, only the pump", false, false, true},
        {"dropped by the amp, only the central", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_afresh();
        auto& amp = linked_amp();
        // The fake's own report is switched off so that each row alone decides which signals
        // arrive.
        amp.report_disconnect = false;
        if (c.asked) run([this]() -> boost::asio::awaitable<void> { co_await transport->disconnect(); });
        if (c.stream_ends) amp.notification_feed.end();
        if (c.central_reports) adapter->report(CentralEvent{CentralEvent::Disconnected{address_of(amp_id)}});
        loop.run_until_idle();
        // Whoever notices second must find nothing left to report. The flag in the event is the
        // opposite of asked: a loss after disconnect() is expected.
        EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Disconnected{!c.asked}}));
        // The state must be back at rest after the loss. A disconnect_requested left set would
        // make the next real drop look expected.
        const auto state = snapshot();
        EXPECT_FALSE(state.link);
        EXPECT_FALSE(state.pending_target);
        EXPECT_FALSE(state.disconnect_requested);
    }
}

// The log shows who reports: disconnect() only starts the teardown, the stream then ends, and the
// pump sends the event.
TEST_F(Teardown, DisconnectTearsTheLinkDownAndTheLossIsExpected) {
    auto& amp = linked_amp();
    run([this]() -> boost::asio::awaitable<void> { co_await transport->disconnect(); });
    EXPECT_EQ(amp.disconnect_calls, 1);
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Disconnected{false}}));
    EXPECT_EQ(take_lines(), (std::vector<std::string>{
                                "disconnect: tearing link down",
                                "notification stream ended (link dropped)",
                                "pump: reporting teardown, unexpected=false",
                            }));
}

// Without a link there is no pump to send the event, so disconnect() sends it itself and must
// leave no request behind. Otherwise the drop further down would be reported with false.
TEST_F(Teardown, DisconnectWithNothingConnectedReportsAtOnceAndALaterDropIsUnexpected) {
    run([this]() -> boost::asio::awaitable<void> { co_await transport->disconnect(); });
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Disconnected{false}}));
    EXPECT_EQ(take_lines(), std::vector<std::string>{"disconnect: nothing connected, reporting teardown"});
    EXPECT_FALSE(snapshot().disconnect_requested);

    auto& amp = linked_amp();
    amp.notification_feed.end();
    loop.run_until_idle();
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Disconnected{true}}));
}

TEST_F(Teardown, DisconnectDuringAConnectTearsThePendingAttemptDown) {
    auto& amp = cached_amp();
    // Two seconds keep the attempt pending, since running until idle starts it without letting it
    // finish.
    amp.connect_takes = 2s;
    start_central_loop();
    loop.spawn([this]() -> boost::asio::awaitable<void> { (void)co_await transport->connect(amp_id); });
    loop.run_until_idle();
    run([this]() -> boost::asio::awaitable<void> { co_await transport->disconnect(); });
    EXPECT_EQ(amp.disconnect_calls, 1);
    // Unlike the case with nothing connected, the request stays set and no event is sent yet,
    // because an attempt is still under way.
    EXPECT_TRUE(snapshot().disconnect_requested);
    EXPECT_TRUE(events().empty());
}

// The generation number tells a pump whether the stored link is still its own. With the number
// raised, the old pump logs the end of its stream but sends nothing.
TEST_F(Teardown, APumpWhoseLinkWasReplacedEndsSilently) {
    auto& amp = linked_amp();
    // A newer link is stored (as a new set-up would), then the old stream ends.
    transport->state().with([](DurudBleState& s) { ++s.link_generation; });
    amp.notification_feed.end();
    loop.run_until_idle();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(take_lines(), std::vector<std::string>{"notification stream ended (link dropped)"});
    // A stale pump that cleared the link here would take down the newer one.
    EXPECT_TRUE(snapshot().link);
}

TEST_F(Teardown, TheLinkLeftForAnotherAmpIsReportedOnceAndItsEndKeepsTheNewTarget) {
    linked_amp(amp_id);
    auto& second = cached_amp(other_id, named("Durud Go"));
    // The one-second connect keeps the second attempt open while the end of the first link is
    // being handled.
    second.connect_takes = 1s;
    loop.spawn([this]() -> boost::asio::awaitable<void> { (void)co_await transport->connect(other_id); });
    loop.run_until_idle();
    // The old link's stream and the central's report of it end without a second report.
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Disconnected{false}}));
    // If the end of the old link cleared the target, the later report for the second amp would no
    // longer match it.
    EXPECT_EQ(snapshot().pending_target, other_id);

    // So the second amp's connection is still completed.
    loop.advance(1s);
    EXPECT_EQ(events(), (std::vector<TransportEvent>{TransportEvent::Connected{other_id, "Durud Go"},
                                                     TransportEvent::Ready{}}));
}

}  // namespace
}  // namespace brindmoor::adapters::testing
