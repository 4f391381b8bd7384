// The report of the link's state to a listener that has just started listening.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "session_harness.hpp"
#include "support/amp/simulated_amp.hpp"
#include "tone_fixtures.hpp"

namespace brindmoor::durud::testing {
namespace {

using session_event::AmpContact;
using session_event::BluetoothIssue;
using session_event::ConnectionPhase;
using session_event::FirmwareVersion;
using session_event::ToneReported;

// The clean tone as the session reports it back, under the id the report is given.
SessionEvent clean_tone_reported(const std::string& id, bool booster_active) {
    DurudTonePayload tone;
    tone.bpm = 120.0f;
    tone.meta = Meta{"Clean", "", "", "0", id};
    tone.sigpath.push_back(Effect{booster_active, "Booster", {{0, 0.5f}}});
    for (int filler = 0; filler < 6; ++filler)
        tone.sigpath.push_back(Effect{false, "bias.noisegate", {{0, 0.0f}, {1, 0.0f}}});
    return ToneReported{tone};
}

struct StateCase {
    std::string name;
    std::function<void(SessionHarness&, SimulatedAmp&)> arrange;
    std::vector<SessionEvent> report;
};

class SessionStateReportTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(SessionStateReportTest, ReportsTheLinkAsItStands) {
    SessionHarness session;
    SimulatedAmp amp(*session.transport, clean_tone());
    session.start();
    GetParam().arrange(session, amp);
    session.run();
    session.take_events();

    session.send(command::ReportState{});
    EXPECT_EQ(session.take_events(), GetParam().report);
}

const ConnectionPhase kConnected{durud::ConnectionPhase::Connected};
const FirmwareVersion kFirmware{"1.10.8.1"};
// The amp's report took the first id; the session's report takes the next.
const std::string kReportId = "00000000-0000-4000-8000-000000000002";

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
                      session.emit(TransportEvent::AdapterStateChanged{AdapterState::PoweredOff});
                      session.emit(TransportEvent::AdapterStateChanged{AdapterState::PoweredOn});
                  },
                  {}},
        StateCase{"Scanning",
                  [](SessionHarness& session, SimulatedAmp&) { session.send(command::StartScan{}); },
                  {ConnectionPhase{durud::ConnectionPhase::Scanning}}},
        StateCase{"LinkUpAmpSilent",
                  [](SessionHarness&, SimulatedAmp& amp) {
                      amp.answer_requests = false;
                      amp.come_online();
                  },
                  {ConnectionPhase{durud::ConnectionPhase::Connecting}}},
        StateCase{"ConnectedWithItsTone",
                  [](SessionHarness&, SimulatedAmp& amp) { amp.come_online(); },
                  {kConnected, AmpContact{}, kFirmware, clean_tone_reported(kReportId, true)}},
        StateCase{"ConnectedWithAnEditSinceTheAmpsReport",
                  [](SessionHarness& session, SimulatedAmp& amp) {
                      amp.come_online();
                      session.run();
                      session.send(command::ToggleEffect{"Booster", false});
                  },
                  {kConnected, AmpContact{}, kFirmware, clean_tone_reported(kReportId, false)}},
        StateCase{"LinkLost",
                  [](SessionHarness& session, SimulatedAmp& amp) {
                      amp.come_online();
                      session.run();
                      amp.drop_link();
                  },
                  {}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

}  // namespace
}  // namespace brindmoor::durud::testing
