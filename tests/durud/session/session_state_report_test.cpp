// The report of the link's state to a listener that has just started listening.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "durud/session/local_tone.hpp"
#include "durud/session/sent_tone.hpp"
#include "session_harness.hpp"
#include "support/amp/simulated_amp.hpp"
#include "tone_fixtures.hpp"

namespace brindmoor::durud::testing {
namespace {

using session_event::AmpContact;
using session_event::AmpName;
using session_event::BluetoothIssue;
using session_event::ConnectionPhase;
using session_event::DeviceDiscovered;
using session_event::FirmwareVersion;
using session_event::ReportedEvent;
using session_event::ShownTone;
using session_event::StateReport;
using session_event::ToneReported;
using session_event::ToneTransfer;

// The amp's report of the clean tone: the first id the session hands out.
const std::string kReportId = "00000000-0000-4000-8000-000000000001";

// The clean tone as the session holds it, named as given and carrying the report's id.
DurudTonePayload clean_tone_held(bool booster_active, const std::string& name = "Clean") {
    DurudTonePayload tone;
    tone.bpm = 120.0f;
    tone.meta = Meta{name, "", "", "0", kReportId};
    tone.sigpath.push_back(Effect{booster_active, "Booster", {{0, 0.5f}}});
    // Six inactive fillers after Booster give the seven slots in which the session holds the amp's
    // tone. Events are compared by value, so the slot count and both zero parameters have to
    // match.
    for (int filler = 0; filler < 6; ++filler)
        tone.sigpath.push_back(Effect{false, "bias.noisegate", {{0, 0.0f}, {1, 0.0f}}});
    return tone;
}

// A tone the page sends: other slots than the amp's and a page name of its own.
DurudTonePayload lead_tone() {
    DurudTonePayload tone = clean_tone("t-lead");
    tone.meta.name = "Lead";
    // The amp's Booster stands at 0.5; 0.9 makes the lead tone differ in its settings too, so a
    // report that showed the wrong tone could not pass by equal values.
    tone.sigpath.front().params.front().value = 0.9f;
    return tone;
}
// Differs from the tone's own name "Lead", so the expected reports show that the name given with
// the command replaces the one inside the tone.
const std::string kLeadPageName = "Lead (mine)";

// The payload as it was handed over, with just the name exchanged. This is the form expected while
// the upload is in flight or still queued.
DurudTonePayload lead_as_sent() {
    DurudTonePayload tone = lead_tone();
    tone.meta.name = kLeadPageName;
    return tone;
}

// The lead tone once landed: the session's copy of what the amp took, under the page's name.
DurudTonePayload lead_as_landed() {
    // The name and id come from the sent tone, but the effects pass through the session's own
    // conversion helpers. The expectation is not spelled out by hand, so a change in those helpers
    // changes it as well.
    Meta meta = lead_as_sent().meta;
    return tone_of_copy(sent_tone_effects(lead_tone()), meta);
}

// The receiver ends with this call and the reply is never read; the cases here judge the reported
// state alone.
void send_tone(SessionHarness& session, const DurudTonePayload& tone, const std::string& name) {
    auto [reply, receiver] = runtime::OneShot<ToneSendResult>::create();
    session.send(command::SendTone{tone, name, std::move(reply)});
}

void send_lead(SessionHarness& session) { send_tone(session, lead_tone(), kLeadPageName); }

// For cases that go on to edit or send: run() lets the amp's tone arrive first. Cases that end
// with come_online() rely on the run() in the test body instead.
void bring_online(SessionHarness& session, SimulatedAmp& amp) {
    amp.come_online();
    session.run();
}

const DeviceDiscovered kAmpFound{"amp-1", "Durud 40 BLE", -50};
const DeviceDiscovered kOtherAmpFound{"amp-2", "Durud Go", -70};

// The scan starts before the amps are seen, and the order in which they are seen is the order
// expected in the report.
void scan_and_find(SessionHarness& session) {
    session.send(command::StartScan{});
    session.emit(TransportEvent::Discovered{kAmpFound.id, kAmpFound.name, kAmpFound.rssi});
    session.emit(TransportEvent::Discovered{kOtherAmpFound.id, kOtherAmpFound.name, kOtherAmpFound.rssi});
}

// The page's way to the amp: scan, choose the amp found, and the link comes up.
void choose_and_connect(SessionHarness& session, SimulatedAmp& amp) {
    scan_and_find(session);
    // Connect and come_online() must use the same id, or the link that comes up would not be that
    // of the amp chosen.
    session.send(command::Connect{kAmpFound.id});
    amp.come_online(kAmpFound.id);
    session.run();
}

// `name` becomes the test's suffix, so it must be unique and hold no spaces or punctuation, as
// GoogleTest demands. `report` is compared in order, and an empty one means that no report may be
// sent.
struct StateCase {
    std::string name;
    std::function<void(SessionHarness&, SimulatedAmp&)> arrange;
    std::vector<ReportedEvent> report;
};

class SessionStateReportTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(SessionStateReportTest, ReportsTheLinkAsItStands) {
    SessionHarness session;
    SimulatedAmp amp(*session.transport, clean_tone());
    session.start();
    GetParam().arrange(session, amp);
    // Lets the work that the arrangement set off settle, without moving the clock any further.
    session.run();
    // What the arrangement itself raised is dropped, so the comparison below sees just the answer
    // to ReportState.
    session.take_events();

    session.send(command::ReportState{});
    const std::vector<ReportedEvent>& report = GetParam().report;
    // With nothing to tell, the session sends no event at all, which is different from a
    // StateReport with an empty list.
    const std::vector<SessionEvent> expected =
        report.empty() ? std::vector<SessionEvent>{} : std::vector<SessionEvent>{StateReport{report}};
    EXPECT_EQ(session.take_events(), expected);
}

const ConnectionPhase kConnected{durud::ConnectionPhase::Connected};
const FirmwareVersion kFirmware{"1.10.8.1"};
// Built from kReportId when the program starts. Objects at this level are initialized in the order
// they are defined, so kReportId has to stay above this line.
const ToneReported kCleanReported{clean_tone_held(true)};

// The report of the amp linked with its clean tone, followed by `more`.
std::vector<ReportedEvent> connected_with_clean(std::vector<ReportedEvent> more = {}) {
    // The order is part of the contract: phase, contact, firmware, tone, then whatever the case
    // adds. A chosen amp's name belongs between phase and contact, so that case writes out its own
    // list.
    std::vector<ReportedEvent> report{kConnected, AmpContact{}, kFirmware, kCleanReported};
    report.insert(report.end(), more.begin(), more.end());
    return report;
}

INSTANTIATE_TEST_SUITE_P(
    States, SessionStateReportTest,
    ::testing::Values(
        StateCase{"Fresh", [](SessionHarness&, SimulatedAmp&) {}, {}},
        StateCase{"BluetoothOff",
                  [](SessionHarness& session, SimulatedAmp&) {
                      session.emit(TransportEvent::AdapterStateChanged{AdapterState::PoweredOff});
                  },
                  {BluetoothIssue{durud::BluetoothIssue::PoweredOff}}},
        StateCase{"BluetoothBackOn",
                  [](SessionHarness& session, SimulatedAmp&) {
                      // Turning the adapter back on clears the issue, so there is nothing left to
                      // report.
                      session.emit(TransportEvent::AdapterStateChanged{AdapterState::PoweredOff});
                      session.emit(TransportEvent::AdapterStateChanged{AdapterState::PoweredOn});
                  },
                  {}},
        StateCase{"Scanning",
                  [](SessionHarness& session, SimulatedAmp&) { session.send(command::StartScan{}); },
                  {ConnectionPhase{durud::ConnectionPhase::Scanning}}},
        StateCase{"ScanningWithAmpsFound",
                  [](SessionHarness& session, SimulatedAmp&) {
                      scan_and_find(session);
                      // The same id seen again with another name and strength adds no entry and
                      // changes none: the report keeps the first name and -50.
                      session.emit(TransportEvent::Discovered{kAmpFound.id, "Renamed", -40});
                  },
                  {ConnectionPhase{durud::ConnectionPhase::Scanning}, kAmpFound, kOtherAmpFound}},
        StateCase{"ANewScanForgetsTheAmpsOfTheLast",
                  [](SessionHarness& session, SimulatedAmp&) {
                      scan_and_find(session);
                      session.send(command::StopScan{});
                      session.send(command::StartScan{});
                      // Just the second amp is seen again, so the first would appear in the report
                      // if the list outlived its scan.
                      session.emit(TransportEvent::Discovered{kOtherAmpFound.id, kOtherAmpFound.name, -70});
                  },
                  {ConnectionPhase{durud::ConnectionPhase::Scanning}, kOtherAmpFound}},
        StateCase{"ChoosingAnAmpEmptiesTheList",
                  [](SessionHarness& session, SimulatedAmp&) {
                      scan_and_find(session);
                      // No link event follows, so the phase is still Scanning. The list of amps is
                      // gone, and the chosen amp's name, learned from that list, takes its place.
                      session.send(command::Connect{kAmpFound.id});
                  },
                  {ConnectionPhase{durud::ConnectionPhase::Scanning}, AmpName{kAmpFound.name}}},
        StateCase{"LinkUpAmpSilent",
                  [](SessionHarness&, SimulatedAmp& amp) {
                      // The link alone gives Connecting; Connected waits until the amp has
                      // answered something.
                      amp.answer_requests = false;
                      amp.come_online();
                  },
                  {ConnectionPhase{durud::ConnectionPhase::Connecting}}},
        StateCase{"ConnectedWithItsTone",
                  [](SessionHarness&, SimulatedAmp& amp) { amp.come_online(); }, connected_with_clean()},
        StateCase{"ConnectedToTheAmpChosen", choose_and_connect,
                  {kConnected, AmpName{kAmpFound.name}, AmpContact{}, kFirmware, kCleanReported}},
        StateCase{"TheChosenAmpOutlivesItsLink",
                  [](SessionHarness& session, SimulatedAmp& amp) {
                      choose_and_connect(session, amp);
                      // Disconnecting drops phase, contact, firmware and tone but keeps the name
                      // of the amp chosen.
                      session.send(command::Disconnect{});
                  },
                  {AmpName{kAmpFound.name}}},
        StateCase{"AForgottenAmpHasNoName",
                  [](SessionHarness& session, SimulatedAmp& amp) {
                      choose_and_connect(session, amp);
                      // Starts from the same link as the case above; Forget also drops the name,
                      // which leaves nothing to report.
                      session.send(command::Forget{});
                  },
                  {}},
        StateCase{"ConnectedWithAnEditSinceTheAmpsReport",
                  [](SessionHarness& session, SimulatedAmp& amp) {
                      bring_online(session, amp);
                      // The amp's last report still shows Booster on, so both tones are listed:
                      // the reported one, then the edited one as ShownTone.
                      session.send(command::ToggleEffect{"Booster", false});
                  },
                  // The amp's answer to the toggle asks for its tone again.
                  connected_with_clean(
                      {ShownTone{clean_tone_held(false)}, ToneTransfer{transfer::Refreshing{}, std::nullopt}})},
        StateCase{"AnEditUndoneLeavesTheReportAlone",
                  [](SessionHarness& session, SimulatedAmp& amp) {
                      bring_online(session, amp);
                      session.send(command::SendParameter{"Booster", 0, 0.8f});
                      // Goes from 0.5 to 0.8 and back. The tone on show equals the reported one
                      // again, so no ShownTone is listed even though two edits were sent.
                      session.send(command::SendParameter{"Booster", 0, 0.5f});
                  },
                  connected_with_clean()},
        StateCase{"UploadInFlight",
                  [](SessionHarness& session, SimulatedAmp& amp) {
                      bring_online(session, amp);
                      // Without acknowledgements the upload cannot finish before the report is
                      // asked for. The lead tone is already on show while the amp's last report is
                      // still the clean one.
                      amp.acknowledge = false;
                      send_lead(session);
                  },
                  connected_with_clean({ShownTone{lead_as_sent()}, ToneTransfer{transfer::Sending{"t-lead"}, "t-lead"}})},
        StateCase{"ToneQueuedBehindAnUpload",
                  [](SessionHarness& session, SimulatedAmp& amp) {
                      bring_online(session, amp);
                      amp.acknowledge = false;
                      send_tone(session, clean_tone("t-first"), "First");
                      // The transfer names t-first, which is on its way, while ShownTone is the
                      // lead tone waiting behind it: the latest tone sent is the one on show.
                      send_lead(session);
                  },
                  connected_with_clean(
                      {ShownTone{lead_as_sent()}, ToneTransfer{transfer::Sending{"t-first"}, "t-first"}})},
        StateCase{"LandedBeforeTheRefresh",
                  [](SessionHarness& session, SimulatedAmp& amp) {
                      bring_online(session, amp);
                      send_lead(session);
                      // Long enough for the upload to land but too short for the refresh that
                      // follows it, so the landed copy is on show and the transfer is Refreshing.
                      session.advance(std::chrono::milliseconds(100));
                  },
                  connected_with_clean(
                      {ShownTone{lead_as_landed()}, ToneTransfer{transfer::Refreshing{}, std::nullopt}})},
        StateCase{"LinkLost",
                  [](SessionHarness& session, SimulatedAmp& amp) {
                      bring_online(session, amp);
                      // This link came up without a Connect command, so no chosen name outlives it
                      // and the report is empty.
                      amp.drop_link();
                  },
                  {}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// Continues the landed case past the refresh. Once the amp has reported the tone it took, that
// report and the tone on show agree, and neither ShownTone nor ToneTransfer is listed any longer.
TEST(SessionStateReport, AfterTheRefreshTheAmpsReportIsTheToneOnShow) {
    SessionHarness session;
    SimulatedAmp amp(*session.transport, clean_tone());
    session.start();
    bring_online(session, amp);
    send_lead(session);
    // The refresh comes due 250 ms after the tone lands, and 400 ms leaves room for both the
    // upload and the amp's answer.
    session.advance(std::chrono::milliseconds(400));
    session.take_events();

    session.send(command::ReportState{});
    const auto events = session.take_events();
    // Must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(events.size(), 1u);
    const auto& report = std::get<StateReport>(events.front()).events;
    EXPECT_FALSE(std::ranges::any_of(report, [](const ReportedEvent& event) {
        return std::holds_alternative<ShownTone>(event) || std::holds_alternative<ToneTransfer>(event);
    }));
}

}  // namespace
}  // namespace brindmoor::durud::testing
