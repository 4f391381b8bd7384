// What a listener that starts late is told: the decision, and the listener's amps and
// tone that the session keeps for it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "durud/session/listener_amps.hpp"
#include "durud/session/listener_tone.hpp"
#include "durud/session/state_report.hpp"

namespace brindmoor::durud {
namespace {

namespace event = session_event;

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

// Tones made with the same name and booster are equal unless the id is given, so a case can vary
// one field and leave the rest alike.
DurudTonePayload tone(const std::string& name, float booster, const std::string& id = "m-1") {
    DurudTonePayload made;
    made.bpm = 120.0f;
    made.meta = Meta{name, "", "", "0", id};
    made.sigpath.push_back(Effect{true, "Booster", {{0, booster}}});
    return made;
}

// The amp's effects as the session's own copy holds them. They carry no tone name or id, so a
// shown tone must take those from elsewhere.
std::vector<AmpEffect> copy_with_booster(float value) { return {AmpEffect{"Booster", {value}, std::nullopt, true}}; }

struct ReportCase {
    std::string name;
    StandingState state;
    std::vector<event::ReportedEvent> report;
};

class StateReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(StateReportTest, TellsWhatDiffersFromAFreshListener) {
    // Comparing whole vectors makes a missing event, an extra one and a changed order all fail.
    EXPECT_EQ(state_report(GetParam().state).events, GetParam().report);
}

const event::DeviceDiscovered kAmp{"amp-1", "Durud 40 BLE", -50};

// A shown tone is told when its name or a value differs from the report: booster 0.7 against 0.5,
// or Lead against Clean. A different id alone, m-2 against m-1, is no difference. With no report
// at all, the shown tone is told by itself.
INSTANTIATE_TEST_SUITE_P(
    States, StateReportTest,
    ::testing::Values(
        ReportCase{"NothingToTell", {}, {}},
        ReportCase{"EverythingInTheOrderAListenerAppliesIt",
                   StandingState{.bluetooth_issue = BluetoothIssue::Unauthorized,
                                 .phase = ConnectionPhase::Connected,
                                 .found_amps = {kAmp},
                                 .chosen_amp_name = "Durud 40 BLE",
                                 .amp_contact = true,
                                 .firmware_version = "1.10.8.1",
                                 .reported_tone = tone("Clean", 0.5f),
                                 .shown_tone = tone("Clean", 0.7f),
                                 .transfer = transfer::AwaitingPresetAck{},
                                 .transfer_tone_id = "t-1"},
                   {event::BluetoothIssue{BluetoothIssue::Unauthorized},
                    event::ConnectionPhase{ConnectionPhase::Connected}, kAmp, event::AmpName{"Durud 40 BLE"},
                    event::AmpContact{}, event::FirmwareVersion{"1.10.8.1"}, event::ToneReported{tone("Clean", 0.5f)},
                    event::ShownTone{tone("Clean", 0.7f)},
                    event::ToneTransfer{transfer::AwaitingPresetAck{}, "t-1"}}},
        ReportCase{"AShownToneLikeTheReportIsNoNews",
                   StandingState{.reported_tone = tone("Clean", 0.5f), .shown_tone = tone("Clean", 0.5f, "m-2")},
                   {event::ToneReported{tone("Clean", 0.5f)}}},
        ReportCase{"ARenamedToneIsShown",
                   StandingState{.reported_tone = tone("Clean", 0.5f), .shown_tone = tone("Lead", 0.5f)},
                   {event::ToneReported{tone("Clean", 0.5f)}, event::ShownTone{tone("Lead", 0.5f)}}},
        ReportCase{"AToneSentBeforeTheAmpReportedIsShown", StandingState{.shown_tone = tone("Lead", 0.5f)},
                   {event::ShownTone{tone("Lead", 0.5f)}}},
        ReportCase{"ARefreshIsTold", StandingState{.transfer = transfer::Refreshing{}},
                   {event::ToneTransfer{transfer::Refreshing{}, std::nullopt}}}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

TEST(ListenerAmps, ListsEachAmpOnceAsFirstAnnounced) {
    ListenerAmps amps;
    amps.found(kAmp);
    // The id decides what is a duplicate. The second amp-1 changes neither the name nor the signal
    // of the first, so the list still holds kAmp.
    amps.found({"amp-1", "Renamed", -40});
    amps.found({"amp-2", "Durud Go", -70});
    EXPECT_THAT(amps.listed(), ElementsAre(kAmp, event::DeviceDiscovered{"amp-2", "Durud Go", -70}));
}

TEST(ListenerAmps, EmptiesTheListWhereAListenerDoes) {
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have three different types and the braced list could not be deduced.
    for (auto empty : {+[](ListenerAmps& amps) { amps.scan_asked(); },
                       +[](ListenerAmps& amps) { amps.connect_asked("amp-1"); },
                       +[](ListenerAmps& amps) { amps.link_disconnected(); }}) {
        ListenerAmps amps;
        amps.found(kAmp);
        empty(amps);
        EXPECT_THAT(amps.listed(), IsEmpty());
    }
}

TEST(ListenerAmps, KeepsTheChosenAmpsNameUntilItIsForgotten) {
    ListenerAmps amps;
    amps.found(kAmp);
    amps.connect_asked("amp-1");
    // Connecting, losing the link and scanning each empty the list, so the name must be kept apart
    // from it.
    amps.link_disconnected();
    amps.scan_asked();
    EXPECT_THAT(amps.chosen_name(), Optional(std::string("Durud 40 BLE")));
    amps.connect_asked("never-listed");
    EXPECT_EQ(amps.chosen_name(), std::nullopt) << "no name is better than the last amp's";
    // The list was emptied by the connect before, so the amp must be found again for its name to
    // be known. Otherwise the name would be empty already and forgetting it would prove nothing.
    amps.found(kAmp);
    amps.connect_asked("amp-1");
    amps.forget_asked();
    EXPECT_EQ(amps.chosen_name(), std::nullopt);
}

TEST(ListenerTone, ShowsTheReportWithTheEditsMadeSince) {
    ListenerTone listener;
    // A copy of the effects alone shows nothing: there is no tone yet to put its values into.
    EXPECT_EQ(listener.shown(copy_with_booster(0.5f)), std::nullopt);
    listener.reported(tone("Clean", 0.5f));
    EXPECT_THAT(listener.reported_tone(), Optional(tone("Clean", 0.5f)));
    // Name, tempo and id come from the report, the booster from the copy: 0.5 was reported, 0.8 is
    // shown.
    EXPECT_THAT(listener.shown(copy_with_booster(0.8f)), Optional(tone("Clean", 0.8f)));
}

TEST(ListenerTone, ShowsASentToneUnderItsNameUntilItLandsThenTheCopy) {
    ListenerTone listener;
    listener.reported(tone("Clean", 0.5f));
    // The name given with the send wins over the one inside the tone, "Lead". Until the tone lands
    // the copy still describes the old one, so its 0.5 is ignored and the sent 0.9 is shown.
    listener.sent("Lead (mine)", tone("Lead", 0.9f, "t-lead"));
    EXPECT_THAT(listener.shown(copy_with_booster(0.5f)), Optional(tone("Lead (mine)", 0.9f, "t-lead")));
    EXPECT_THAT(listener.reported_tone(), Optional(tone("Clean", 0.5f))) << "the amp has not reported it";
    listener.landed();
    EXPECT_THAT(listener.shown(copy_with_booster(0.7f)), Optional(tone("Lead (mine)", 0.7f, "t-lead")));
    // Landing a second time, with nothing on its way, changes nothing.
    listener.landed();
    EXPECT_THAT(listener.shown(copy_with_booster(0.7f)), Optional(tone("Lead (mine)", 0.7f, "t-lead")));
}

TEST(ListenerTone, TheAmpsReportReplacesASentTone) {
    ListenerTone listener;
    listener.sent("Lead", tone("Lead", 0.9f));
    // The report arrives without a landing before it and still takes over name, values and id, so
    // nothing of the sent tone is left.
    listener.reported(tone("Amp", 0.3f, "m-2"));
    EXPECT_THAT(listener.shown(copy_with_booster(0.3f)), Optional(tone("Amp", 0.3f, "m-2")));
}

TEST(ListenerTone, ALostLinkTakesEveryTone) {
    ListenerTone listener;
    listener.reported(tone("Clean", 0.5f));
    listener.sent("Lead", tone("Lead", 0.9f));
    // Both the reported and the sent tone are in place here, so a clear that dropped one of them
    // would still fail.
    listener.cleared();
    EXPECT_EQ(listener.reported_tone(), std::nullopt);
    EXPECT_EQ(listener.shown(copy_with_booster(0.5f)), std::nullopt);
}

}  // namespace
}  // namespace brindmoor::durud
