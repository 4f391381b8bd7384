/*
 * Amp notifications go into a session here, and the tests compare the events and log lines that
 * come out. Some tests hand-build each message and emit it on the harness; others put a
 * SimulatedAmp on the harness's transport, so that the session's own requests get real answers.
 * The fixture's session starts unlinked, so a test first calls link_up() or brings an amp online.
 * Events and log lines pile up until they are taken, which is why the tests drain both before the
 * step they judge.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "durud/codec/framing.hpp"
#include "amp_notifications.hpp"
#include "session_harness.hpp"
#include "support/amp/simulated_amp.hpp"
#include "tone_fixtures.hpp"

namespace brindmoor::durud::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// A session whose link is up and whose amp has answered once.
class ReceivedMessageTest : public ::testing::Test {
protected:
    // The empty 0x03/0x23 message stands for the amp's first answer. Draining events and log
    // afterwards lets a test compare exact lists without the lines of the link coming up. The name
    // matters because some reactions depend on the amp model.
    void link_up(const std::string& name = "Durud 40") {
        session.start();
        session.emit(TransportEvent::Connected{"x", name});
        session.emit(TransportEvent::Ready{});
        session.emit(notification(0x03, 0x23, {}));
        session.take_events();
        session.take_log();
    }

    SessionHarness session;
};

// `events` is the complete expected output for `body`; an empty list means the body must be
// dropped without an event.
struct FirmwareCase {
    Bytes body;
    std::vector<SessionEvent> events;
};

class FirmwareTest : public ReceivedMessageTest, public ::testing::WithParamInterface<FirmwareCase> {};

// The whole event list is compared, so an extra event would fail the case just as a missing one
// would.
TEST_P(FirmwareTest, VersionBytesBecomeText) {
    link_up();
    session.emit(notification(0x03, 0x2F, GetParam().body));
    EXPECT_EQ(session.take_events(), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Bodies, FirmwareTest,
                         ::testing::Values(FirmwareCase{{0xCE, 1, 10, 8, 1}, {session_event::FirmwareVersion{"1.10.8.1"}}},
                                           FirmwareCase{{0xCF, 1, 10, 8, 1}, {}}, FirmwareCase{{0xCE, 1, 10, 8}, {}}));

TEST_F(ReceivedMessageTest, ReportedToneIsTheEncodersExampleReadBack) {
    SimulatedAmp amp(*session.transport, clean_tone());
    session.start();
    amp.come_online();
    session.run();
    DurudTonePayload expected;
    expected.bpm = 120.0f;
    expected.meta = Meta{"Clean", "", "", "0", "00000000-0000-4000-8000-000000000001"};
    expected.sigpath.push_back(Effect{true, "Booster", {{0, 0.5f}}});
    // One Booster and six inactive fillers make the seven effects that the log line below counts.
    for (int filler = 0; filler < 6; ++filler)
        expected.sigpath.push_back(Effect{false, "bias.noisegate", {{0, 0.0f}, {1, 0.0f}}});
    EXPECT_THAT(session.take_events(), Contains(SessionEvent{session_event::ToneReported{expected}}));
    EXPECT_THAT(session.log_lines(), Contains("[tone] tone reported Clean (7 effects) transfer=idle"));
    // Seq 2 is the session's own link-ready request, so this tone is the answer to it.
    EXPECT_THAT(session.log_lines(), Contains("[durud] rx cmd=0x03 sub=0x01 seq=Some(2) len=236"));
}

// The tone does not change between the two reports, yet the second gets the next id. The preset
// change schedules a refresh 250 ms later, and advancing exactly that far brings the second
// answer. Events are taken once at the end, so both reports are in the list.
TEST_F(ReceivedMessageTest, EveryReportCarriesAFreshId) {
    SimulatedAmp amp(*session.transport, clean_tone());
    session.start();
    amp.come_online();
    session.run();
    session.emit(notification(0x03, 0x38, {}));
    session.advance(std::chrono::milliseconds(250));
    std::vector<std::string> ids;
    for (const auto& event : session.take_events())
        if (const auto* reported = std::get_if<session_event::ToneReported>(&event)) ids.push_back(reported->tone.meta.id);
    EXPECT_THAT(ids, ElementsAre("00000000-0000-4000-8000-000000000001", "00000000-0000-4000-8000-000000000002"));
}

TEST_F(ReceivedMessageTest, ReplyToARequestInvalidatedByAnEditIsIgnored) {
    SimulatedAmp amp(*session.transport, clean_tone());
    // With the amp silent, the link-ready request stays open until the hand-made answer below.
    amp.answer_requests = false;
    session.start();
    amp.come_online();
    session.run();
    session.send(command::ToggleEffect{"Booster", false});
    session.take_events();
    session.take_log();
    // The answer to the link-ready request (seq 2) arrives after the edit.
    session.emit(notification(0x03, 0x01, {1, 0, 3, 0x00, 0x7F, 0xD9}, 2));
    // Six body bytes are emitted but len=3 is logged: the three leading bytes are not counted as
    // payload.
    EXPECT_THAT(session.take_log(), ElementsAre("[durud] rx cmd=0x03 sub=0x01 seq=Some(2) len=3",
                                                "[durud] preset payload seq=2 ignored: refresh was invalidated"));
    EXPECT_THAT(session.take_events(), IsEmpty());
}

// The same empty 0x04/0x15 message is given to two models. The second needs a harness of its own,
// since the fixture's session is already linked as a Durud 40.
TEST_F(ReceivedMessageTest, EmptyToggleAcknowledgementRefreshesOnlyWithDurudForty) {
    link_up("Durud 40");
    session.emit(notification(0x04, 0x15, {}));
    EXPECT_THAT(session.take_log(), Contains("[tone] refresh scheduled in 0s"));
    SessionHarness neo;
    neo.start();
    neo.emit(TransportEvent::Connected{"x", "Durud Neo"});
    neo.emit(TransportEvent::Ready{});
    neo.take_log();
    neo.emit(notification(0x04, 0x15, {}));
    // The exact list is the proof here: a scheduled refresh would add a second line.
    EXPECT_THAT(neo.take_log(), ElementsAre("[durud] rx cmd=0x04 sub=0x15 seq=Some(30) len=0"));
}

// No preset switch is under way, so the 0x02/0x38 message acknowledges nothing the session sent.
// The refresh already due in 250 ms stays, and the second message adds just its own rx line.
TEST_F(ReceivedMessageTest, PresetChangeAndStrayPresetAcknowledgementRefresh) {
    link_up();
    session.emit(notification(0x03, 0x38, {}));
    session.emit(notification(0x02, 0x38, {}));
    EXPECT_THAT(session.take_log(),
                ElementsAre("[durud] rx cmd=0x03 sub=0x38 seq=Some(30) len=0", "[tone] refresh scheduled in 250ms",
                            "[tone] transfer idle -> refreshing (unlanded=false)",
                            "[durud] rx cmd=0x02 sub=0x38 seq=Some(30) len=0"))
        << "the 2 s refresh of the stray acknowledgement does not replace the earlier one";
}

TEST_F(ReceivedMessageTest, AmpSideEditsUpdateTheLocalCopy) {
    SimulatedAmp amp(*session.transport, clean_tone());
    session.start();
    amp.come_online();
    session.run();
    amp.turn_knob("Booster", 0, 0.75f);
    // The toggle is emitted straight on the session, not made through the simulated amp. A report
    // that shows Booster inactive therefore takes that from the session's local copy.
    Bytes toggle{7, 0xA7, 'B', 'o', 'o', 's', 't', 'e', 'r', 0xC2};
    session.emit(notification(0x03, 0x15, toggle));
    // Reports from before the refresh are dropped so that the count below covers just the new one.
    session.take_events();
    session.emit(notification(0x03, 0x38, {}));
    session.advance(std::chrono::milliseconds(250));
    // The amp still reports its own state, but the local copy keeps the same model's
    // settings across a merge; the reported tone is built from the local copy.
    int reports = 0;
    for (const auto& event : session.take_events()) {
        if (const auto* reported = std::get_if<session_event::ToneReported>(&event)) {
            ++reports;
            EXPECT_FALSE(reported->tone.sigpath[0].active);
            EXPECT_FLOAT_EQ(reported->tone.sigpath[0].params[0].value, 0.75f);
        }
    }
    // Without this count the test would pass when no report came at all, because the checks in the
    // loop would not run.
    EXPECT_EQ(reports, 1);
}

TEST_F(ReceivedMessageTest, ToneReportDuringAnUploadWithATonesQueuedIsNotSurfaced) {
    struct Case {
        const char* amp;
        const char* line;
    };
    // Durud 40 ignores reports while a send is in flight; Durud Go takes them, so there
    // the queued tone is what holds the report back.
    const Case cases[] = {
        {"Durud 40", "[tone] preset payload seq=40 ignored: tone send in flight"},
        {"Durud Go", "[tone] preset payload seq=40 not surfaced: deferred tone queued"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amp);
        SessionHarness uploading;
        SimulatedAmp amp(*uploading.transport, clean_tone(), c.amp);
        uploading.start();
        amp.come_online();
        uploading.run();
        // Acknowledgements stop before the first send, so that upload is still in flight when the
        // second tone is queued and the report arrives.
        amp.acknowledge = false;
        auto [reply, receiver] = runtime::OneShot<ToneSendResult>::create();
        uploading.send(command::SendTone{three_chunk_tone(), "Lead", std::move(reply)});
        auto [second_reply, second_receiver] = runtime::OneShot<ToneSendResult>::create();
        uploading.send(command::SendTone{clean_tone("q"), "Queued", std::move(second_reply)});
        uploading.take_log();
        uploading.take_events();
        // The report carries seq 40, which the expected lines quote. The clock is not advanced
        // between the sends and these chunks, so upload and queue still stand as arranged.
        for (auto& chunk : current_tone_report(clean_tone("amp"), 2, 40)) uploading.emit(std::move(chunk));
        const auto log = uploading.take_log();
        EXPECT_THAT(log, Contains(c.line));
        // The reason line alone would not prove that the report was held back, so the log and the
        // events are both searched for a surfaced tone.
        EXPECT_THAT(log, Not(Contains(::testing::HasSubstr("tone reported"))));
        for (const auto& event : uploading.take_events())
            EXPECT_FALSE(std::holds_alternative<session_event::ToneReported>(event));
    }
}

// With the Durud 2 profile a tone report during an upload is ignored before it could
// be named after the uploaded tone: the profile that names reports after the sent
// tone also ignores reports while a send is in flight.
TEST_F(ReceivedMessageTest, DurudTwoIgnoresReportsDuringAnUpload) {
    SimulatedAmp amp(*session.transport, clean_tone(), "Durud 2");
    session.start();
    amp.come_online();
    session.run();
    amp.acknowledge = false;
    auto [reply, receiver] = runtime::OneShot<ToneSendResult>::create();
    DurudTonePayload tone = three_chunk_tone();
    tone.meta.name = "  Lead  ";
    session.send(command::SendTone{tone, tone.meta.name, std::move(reply)});
    session.take_events();
    // A one-chunk report is complete in itself, so the decision to ignore it falls within this one
    // emit.
    session.emit(notification(0x03, 0x01, {1, 0, 3, 0x00, 0x7F, 0xD9}, 40));
    EXPECT_THAT(session.take_log(), Contains("[tone] preset payload seq=40 ignored: tone send in flight"));
    EXPECT_THAT(session.take_events(), IsEmpty());
}

}  // namespace
}  // namespace brindmoor::durud::testing
