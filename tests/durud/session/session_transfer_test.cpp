/*
 * Tone uploads are followed from the SendTone command to the reply, with checks on the transfer
 * events, the log and the time of each write. A SimulatedAmp on the harness's transport
 * acknowledges chunks or keeps silent, and the tests move the clock by hand, often to one
 * millisecond before a deadline and then onto it. connect() sets the clock to 10 s, which
 * write_times_ms() subtracts again, so timelines read from 0. The reply and the events are
 * separate results: a queued tone is answered at once, and a later failure of it shows up just as
 * an event.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "durud/codec/framing.hpp"
#include "durud/codec/preset_encoder.hpp"
#include "amp_notifications.hpp"
#include "session_harness.hpp"
#include "support/amp/simulated_amp.hpp"
#include "tone_fixtures.hpp"

namespace brindmoor::durud::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ReplyReceiver = runtime::OneShot<ToneSendResult>::Receiver;

// The id defaults to none because Idle and Refreshing events belong to no tone, while the sending
// and awaiting states name theirs.
SessionEvent transfer_event(TransferState state, ToneId id = std::nullopt) {
    return session_event::ToneTransfer{std::move(state), std::move(id)};
}

long ms_of(runtime::TimePoint at) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

class ToneTransferTest : public ::testing::Test {
protected:
    // A linked amp whose current tone the session already knows; the clock is then
    // moved to a round number so the timelines below read from 0.
    void connect(SimulatedAmp& amp) {
        session.start();
        amp.come_online();
        session.run();
        // Advances by what is missing to 10 s: after 300 ms of linking, for example, by 9700 ms.
        // The linking must therefore have taken less than 10 s.
        session.advance(std::chrono::seconds(10) - session.now().time_since_epoch());
        session.take_events();
        session.take_log();
        // Drops the writes made while linking; they would otherwise show up as negative times.
        session.transport->clear_writes();
    }

    // The caller holds the receiver, so a test can ask at any point whether the session has
    // answered yet.
    ReplyReceiver send_tone(const DurudTonePayload& tone) {
        auto [reply, receiver] = runtime::OneShot<ToneSendResult>::create();
        session.send(command::SendTone{tone, tone.meta.name, std::move(reply)});
        return std::move(receiver);
    }

    // Meaningful only after connect(), which puts the start at 10,000 ms. With the default size of
    // 0 each write counts, including the preset switch and the refresh request.
    std::vector<long> write_times_ms(std::size_t size_at_least = 0) const {
        std::vector<long> times;
        for (const auto& write : session.transport->writes())
            if (write.block.size() >= size_at_least) times.push_back(ms_of(write.at) - 10'000);
        return times;
    }

    SessionHarness session;
};

// The acknowledged timeline: both chunks leave at 0 ms, the preset switch at 50 ms, the tone has
// landed at 100 ms, and the refresh request follows 250 ms later at 350 ms.
TEST_F(ToneTransferTest, TwoChunkToneFollowsTheAcknowledgements) {
    SimulatedAmp amp(*session.transport, clean_tone("old"));
    connect(amp);
    ReplyReceiver reply = send_tone(clean_tone("t1"));

    EXPECT_THAT(session.take_log(), Contains("[tone] transfer idle -> sending(t1) (unlanded=true)"));
    EXPECT_EQ(amp.chunks_received(), 2u);
    EXPECT_THAT(session.take_events(), ElementsAre(transfer_event(transfer::Sending{"t1"}, "t1")));
    // Both chunks have reached the amp, but the sender gets no answer until the whole transfer is
    // through.
    EXPECT_FALSE(reply.try_receive().has_value());

    session.advance(std::chrono::milliseconds(50));
    // The switch and its acknowledgement fall into the same 50 ms step, so both waiting states
    // appear together.
    EXPECT_THAT(session.take_events(), ElementsAre(transfer_event(transfer::AwaitingPresetAck{}, "t1"),
                                                   transfer_event(transfer::AwaitingTonePayload{}, "t1")));
    session.advance(std::chrono::milliseconds(50));
    EXPECT_TRUE(reply.try_receive().has_value());
    // Refreshing is announced as soon as the refresh is scheduled, 250 ms before the request is
    // written.
    EXPECT_THAT(session.take_events(), ElementsAre(transfer_event(transfer::Idle{}), transfer_event(transfer::Refreshing{})));

    session.advance(std::chrono::milliseconds(250));
    const auto events = session.take_events();
    ASSERT_EQ(events.size(), 2u);
    const auto* reported = std::get_if<session_event::ToneReported>(&events[0]);
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(reported->tone.meta.name, "Clean");
    EXPECT_EQ(events[1], transfer_event(transfer::Idle{}));
    EXPECT_THAT(write_times_ms(), ElementsAre(0, 0, 50, 350));
    EXPECT_EQ(session.loop.timers().pending_timers(), 0u) << "every uploader and refresh timer is settled";
}

// Without acknowledgements each chunk waits 600 ms for its answer, so three leave at 0, 600 and
// 1200 ms. The switch follows at 1850 ms, and the transfer ends 50 ms later at 1900 ms; the test
// looks at 1899 and again at 1900.
TEST_F(ToneTransferTest, AmpThatNeverAcknowledgesStillFinishesOnTheAckWaits) {
    SimulatedAmp amp(*session.transport, clean_tone("old"));
    connect(amp);
    amp.acknowledge = false;
    ReplyReceiver reply = send_tone(three_chunk_tone());
    session.advance(std::chrono::milliseconds(1899));
    EXPECT_FALSE(reply.try_receive().has_value());
    session.advance(std::chrono::milliseconds(1));
    auto answer = reply.try_receive();
    ASSERT_TRUE(answer.has_value());
    // The outer value says that an answer came, this inner one that it is a success: missing
    // acknowledgements slow an upload down but do not fail it.
    EXPECT_TRUE(answer->has_value());
    EXPECT_THAT(write_times_ms(), ElementsAre(0, 600, 1200, 1850));
    EXPECT_EQ(amp.chunks_received(), 3u);
}

TEST_F(ToneTransferTest, SendToneWhileDisconnectedIsRefused) {
    // Started but never linked, so the refusal comes at once and the transfer state does not move,
    // which is why no event is expected.
    session.start();
    session.take_log();
    ReplyReceiver reply = send_tone(clean_tone());
    auto answer = reply.try_receive();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, ToneSendResult(std::unexpected(std::string("disconnected"))));
    EXPECT_THAT(session.take_log(), ElementsAre("[durud] send_tone Clean: connected=false transfer=Idle",
                                                "[durud] send_tone Clean: rejected, disconnected"));
    EXPECT_THAT(session.take_events(), IsEmpty());
}

TEST_F(ToneTransferTest, StalledUploadTimesOutAfterTwelveSeconds) {
    SimulatedAmp amp(*session.transport, clean_tone("old"));
    connect(amp);
    amp.acknowledge = false;
    // The upload has to be still running at 12 s. At one chunk each 600 ms without
    // acknowledgement, that takes some twenty chunks.
    ReplyReceiver reply = send_tone(huge_tone());
    session.take_events();
    session.advance(std::chrono::milliseconds(11'999));
    EXPECT_FALSE(reply.try_receive().has_value());
    // Emptied one millisecond before the limit, so the exact list below holds just what the
    // timeout itself logs.
    session.take_log();
    session.advance(std::chrono::milliseconds(1));
    auto answer = reply.try_receive();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, ToneSendResult(std::unexpected(std::string("tone send timed out"))));
    // The listener gets a worded error, the sender the short one above. Idle comes before
    // Refreshing because the upload is ended first and the amp's real tone is asked for
    // afterwards.
    EXPECT_THAT(session.take_events(),
                ElementsAre(SessionEvent{session_event::ConnectionError{
                                "Tone send failed - Bluetooth Audio may be causing interference"}},
                            transfer_event(transfer::Idle{}), transfer_event(transfer::Refreshing{})));
    EXPECT_THAT(session.take_log(),
                ElementsAre("[tone] uploader error (transfer=sending(big)): Tone send failed - Bluetooth Audio may be "
                            "causing interference",
                            "[durud] uploader: transition tone_send_timed_out",
                            "[tone] transfer sending(big) -> idle (unlanded=false)",
                            "[tone] tone send TIMED OUT after 12s (ack pending=true)", "[tone] refresh scheduled in 250ms",
                            "[tone] transfer idle -> refreshing (unlanded=false)"));
    const std::size_t written = session.transport->writes().size();
    session.advance(std::chrono::seconds(5));
    EXPECT_EQ(session.transport->writes().size(), written + 1) << "only the refresh request follows";
}

TEST_F(ToneTransferTest, LostLinkAnswersConnectionLost) {
    SimulatedAmp amp(*session.transport, clean_tone("old"));
    connect(amp);
    amp.acknowledge = false;
    ReplyReceiver reply = send_tone(three_chunk_tone());
    session.take_events();
    amp.drop_link();
    session.run();
    auto answer = reply.try_receive();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, ToneSendResult(std::unexpected(std::string("connection lost"))));
    // Unlike after a timeout, no Refreshing follows Idle: there is no link left to ask over. The
    // transfer ends before the phase changes to Disconnected.
    EXPECT_THAT(session.take_events(), ElementsAre(transfer_event(transfer::Idle{}),
                                                   SessionEvent{session_event::ConnectionPhase{ConnectionPhase::Disconnected}}));
    const std::size_t written = session.transport->writes().size();
    // Covers the 600 and 1200 ms marks, at which the second and third chunk would have gone out.
    session.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(session.transport->writes().size(), written) << "no block follows a lost link";
}

// One tone can wait behind an upload. While "a" is being sent, "b" takes that place and "c" then
// replaces it.
TEST_F(ToneTransferTest, TonesSentDuringAnUploadQueueAndTheLatestWins) {
    SimulatedAmp amp(*session.transport, clean_tone("old"));
    connect(amp);
    amp.acknowledge = false;
    ReplyReceiver first = send_tone(three_chunk_tone("a"));
    ReplyReceiver second = send_tone(clean_tone("b"));
    ReplyReceiver third = send_tone(clean_tone("c"));
    // Queued tones are answered straight away, even "b", which is replaced and never sent.
    EXPECT_TRUE(second.try_receive().has_value());
    EXPECT_TRUE(third.try_receive().has_value());
    const auto log = session.take_log();
    EXPECT_THAT(log, Contains("[tone] send_tone Clean: deferred (queued), retry armed in 2s"));
    EXPECT_THAT(log, Contains("[tone] send_tone Clean: deferred (REPLACED the queued tone), retry armed in 2s"));

    amp.acknowledge = true;
    // Covers the 2 s retry, which finds "a" finished now that the amp acknowledges again.
    session.advance(std::chrono::seconds(3));
    ASSERT_TRUE(first.try_receive().has_value());
    EXPECT_EQ(amp.tone().meta.name, "Clean");
    EXPECT_THAT(session.take_log(), Contains("[tone] dispatching deferred tone Clean (re-entering send_tone)"));
    // "b" and "c" are both named Clean, so the id is what shows that the later one was sent.
    EXPECT_THAT(session.take_events(), Contains(transfer_event(transfer::Sending{"c"}, "c")));
}

// Runs from 0 s without connect(). The tone is queued at 1 s, so its 12 s limit falls at 13 s; the
// loop below covers 2 s to 14 s and passes it.
TEST_F(ToneTransferTest, QueuedToneThatNeverReachesTheAmpTimesOut) {
    session.start();
    session.emit(TransportEvent::Connected{"x", "Durud 40"});
    session.emit(TransportEvent::Ready{});
    // First half of a two-chunk current tone: the amp is in the middle of a message.
    session.emit(notification(0x03, 0x01, {2, 0, 1, 0x00}));
    session.advance(std::chrono::seconds(1));
    ReplyReceiver reply = send_tone(clean_tone("q"));
    // The sender already has its answer here, so the later timeout can reach the listener only as
    // a ConnectionError event.
    EXPECT_TRUE(reply.try_receive().has_value());
    // The amp changes its preset; the refresh at 2.25 s drops the stale half message.
    session.advance(std::chrono::seconds(1));
    session.emit(notification(0x03, 0x38, {}));
    session.take_events();
    session.take_log();
    // From then on the amp never falls quiet for 400 ms, so the queued tone never goes out.
    for (int i = 0; i < 40; ++i) {
        // 300 ms between messages stays under the 400 ms of quiet that the queued tone needs, and
        // 40 rounds make 12 s.
        session.advance(std::chrono::milliseconds(300));
        session.emit(notification(0x03, 0x23, {}));
    }
    const auto events = session.take_events();
    EXPECT_THAT(events, Contains(SessionEvent{session_event::ConnectionError{"Tone send failed - the amp stopped responding"}}));
    EXPECT_THAT(events, Contains(transfer_event(transfer::Idle{})));
    EXPECT_THAT(session.take_log(), Contains("[tone] queued tone TIMED OUT after 12s: never reached the amp"));
    // Tells writes apart by size: the requests in this test stay under 150 bytes, which a preset
    // chunk would not.
    for (const auto& write : session.transport->writes()) EXPECT_LT(write.block.size(), 150u) << "no preset chunk went out";
}

}  // namespace
}  // namespace brindmoor::durud::testing
