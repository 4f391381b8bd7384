// When a refresh of the amp's current tone comes due: requested, deferred while an
// answer or a preset acknowledgement is awaited, re-evaluated when a chunk series
// ends, guarded by its watchdog; and a tone asked for again after a bad chunk.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "amp_notifications.hpp"
#include "session_harness.hpp"
#include "support/amp/simulated_amp.hpp"
#include "tone_fixtures.hpp"

namespace brindmoor::durud::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class RefreshTest : public ::testing::Test {
protected:
    // A linked amp whose first tone has been read; by 10 s the link watchdog has stood down.
    void SetUp() override {
        amp.emplace(*session.transport, clean_tone());
        session.start();
        amp->come_online();
        session.run();
        session.advance(std::chrono::seconds(10) - session.now().time_since_epoch());
        amp->answer_requests = false;
        session.transport->clear_writes();
        session.take_events();
        session.take_log();
    }

    // The amp says its preset changed: a refresh comes due 250 ms later.
    void preset_changed() { session.emit(notification(0x03, 0x38, {})); }

    // The "refresh due" decisions logged since the last call to take().
    std::vector<std::string> decisions(const std::vector<std::string>& log) const {
        std::vector<std::string> found;
        for (const auto& line : log)
            if (line.starts_with("[tone] refresh due: ")) found.push_back(line.substr(20));
        return found;
    }

    int tone_requests() const {
        int count = 0;
        for (const auto& message : session.sent_messages())
            if (message.cmd == 0x02 && message.sub == 0x01) ++count;
        return count;
    }

    SessionHarness session;
    std::optional<SimulatedAmp> amp;
};

TEST_F(RefreshTest, IsRequestedAtOnceAndItsWatchdogEndsTheWaitWhenNoPayloadComes) {
    preset_changed();
    session.advance(std::chrono::milliseconds(250));
    auto log = session.take_log();
    EXPECT_THAT(decisions(log),
                ElementsAre("action=RequestCurrentTone transfer=refreshing multi=false stale_reset=false"));
    EXPECT_EQ(tone_requests(), 1);

    session.advance(std::chrono::milliseconds(9999));
    EXPECT_THAT(session.take_log(), Not(Contains("[tone] refresh watchdog fired: no payload arrived")));
    session.advance(std::chrono::milliseconds(1));
    EXPECT_THAT(session.take_log(), Contains("[tone] refresh watchdog fired: no payload arrived"));
}

TEST_F(RefreshTest, AWatchdogThatFindsThePayloadArrivedDoesNothing) {
    amp->answer_requests = true;
    preset_changed();
    session.advance(std::chrono::milliseconds(250));
    EXPECT_THAT(session.take_log(), Contains(HasSubstr("[tone] tone reported")));
    session.advance(std::chrono::seconds(11));
    EXPECT_THAT(session.take_log(), Not(Contains(HasSubstr("refresh watchdog"))));
}

TEST_F(RefreshTest, IsDeferredWhileTheLastRequestIsStillAwaited) {
    preset_changed();
    session.advance(std::chrono::milliseconds(250));
    session.advance(std::chrono::seconds(1));
    session.take_log();
    preset_changed();
    session.advance(std::chrono::milliseconds(250));
    EXPECT_THAT(decisions(session.take_log()),
                ElementsAre("action=DeferWhileAwaitingResponse transfer=refreshing multi=false stale_reset=false"));
    EXPECT_EQ(tone_requests(), 1) << "nothing is sent while the first request is awaited";
}

TEST_F(RefreshTest, DeferredDuringAChunkSeriesAndRequestedWhenTheSeriesEnds) {
    auto report = current_tone_report(clean_tone("amp"), 2);
    session.emit(report[0]);
    preset_changed();
    session.advance(std::chrono::milliseconds(250));
    EXPECT_THAT(decisions(session.take_log()),
                ElementsAre("action=DeferWhileAwaitingResponse transfer=refreshing multi=true stale_reset=false"));
    EXPECT_EQ(tone_requests(), 0);

    session.emit(report[1]);
    EXPECT_THAT(session.take_log(), Contains(HasSubstr("[durud] requesting current tone seq=")));
    EXPECT_EQ(tone_requests(), 1);
    // That request arms no watchdog of its own.
    session.advance(std::chrono::seconds(11));
    EXPECT_THAT(session.take_log(), Not(Contains(HasSubstr("refresh watchdog"))));
}

TEST_F(RefreshTest, AStaleChunkSeriesIsDroppedAndTheToneRequestedAtOnce) {
    const auto report = current_tone_report(clean_tone("amp"), 2);
    session.emit(report[0]);
    session.advance(std::chrono::milliseconds(1900));
    preset_changed();
    session.advance(std::chrono::milliseconds(250));
    EXPECT_THAT(decisions(session.take_log()),
                ElementsAre("action=RequestCurrentTone transfer=refreshing multi=false stale_reset=true"));
    EXPECT_EQ(tone_requests(), 1);
    session.advance(std::chrono::seconds(10));
    EXPECT_THAT(session.take_log(), Contains("[tone] refresh watchdog fired: no payload arrived"));
}

TEST_F(RefreshTest, IsPutOffIn100msStepsWhileThePresetSwitchAwaitsItsAcknowledgement) {
    amp->acknowledge = false;
    auto [reply, receiver] = runtime::OneShot<ToneSendResult>::create();
    session.send(command::SendTone{three_chunk_tone(), "Lead", std::move(reply)});
    // The chunks go out on their 600 ms waits and the preset switch at 1850 ms.
    session.advance(std::chrono::milliseconds(1620));
    preset_changed();
    session.take_log();
    session.advance(std::chrono::milliseconds(250));
    const auto log = session.take_log();
    EXPECT_THAT(decisions(log),
                ElementsAre("action=DeferWhileAwaitingPresetAck transfer=awaiting_preset_ack multi=false "
                            "stale_reset=false"));
    EXPECT_THAT(log, Contains("[tone] refresh scheduled in 100ms"));
    EXPECT_EQ(tone_requests(), 0);
}

TEST_F(RefreshTest, AChunkWithABadChecksumIsAskedForAgainByTheLinkWatchdog) {
    // Right after the link is ready, before the amp's tone is known.
    SessionHarness fresh;
    SimulatedAmp quiet(*fresh.transport, clean_tone());
    quiet.answer_requests = false;
    fresh.start();
    quiet.come_online();
    fresh.run();
    fresh.emit(notification(0x03, 0x23, {1, 10, 8, 1}));
    fresh.advance(std::chrono::milliseconds(500));
    fresh.transport->clear_writes();
    fresh.take_log();

    // The reply's last chunk arrives damaged, 500 ms after the request: still awaited.
    auto report = current_tone_report(clean_tone("amp"), 2, 2);
    auto& block = std::get<TransportEvent::Notification>(report[1].value).bytes;
    block[16 + 3] ^= 0x01;  // the frame checksum, after the 16-byte block header
    fresh.emit(report[0]);
    fresh.emit(report[1]);
    fresh.advance(std::chrono::milliseconds(500));
    int requests = 0;
    for (const auto& message : fresh.sent_messages())
        if (message.cmd == 0x02 && message.sub == 0x01) ++requests;
    EXPECT_EQ(requests, 1) << "the damaged tone is asked for again";
}

}  // namespace
}  // namespace brindmoor::durud::testing
