/*
 * Checks the pure functions that a session uses to track its link and its tone transfers, and the
 * text helpers for logging them. Both state machines work the same way: a function takes the
 * current state and an event and returns the next state, and an event that does not apply returns
 * the state unchanged. The transfer machine also receives the link state, which decides whether a
 * send or a refresh may begin. States carry a name or tone id, so comparing whole states checks
 * that this data is kept, replaced or dropped as well.
 */
#include <gtest/gtest.h>

#include "durud/session/link_state.hpp"
#include "durud/session/log_text.hpp"
#include "durud/session/transfer_state.hpp"

namespace brindmoor::durud {
namespace {

using namespace std::chrono_literals;

struct ModelCase {
    const char* name;
    AmpModel model;
};

class DetectModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(DetectModelTest, NamesMapToModels) { EXPECT_EQ(detect_model(GetParam().name), GetParam().model); }

// Matching ignores case, needs no space before the number and accepts text around the model. When
// two models fit, as in "durud 2 / durud 40", the 2 wins over the 40. An empty or unlisted name
// gives Unknown instead of a nearest guess.
INSTANTIATE_TEST_SUITE_P(Names, DetectModelTest,
                         ::testing::Values(ModelCase{"DURUD MINI", AmpModel::DurudNeo},
                                           ModelCase{"Durud Neo 12", AmpModel::DurudNeo},
                                           ModelCase{"durud 2 / durud 40", AmpModel::Durud2},
                                           ModelCase{"Durud40XL", AmpModel::Durud40},
                                           ModelCase{"My Durud 40", AmpModel::Durud40},
                                           ModelCase{"Durud Go", AmpModel::DurudGo},
                                           ModelCase{"Durud Live", AmpModel::Unknown}, ModelCase{"", AmpModel::Unknown}));

// One row of the link table. The test body does not read the label; it tells a maintainer which
// rule the row stands for.
struct LinkCase {
    const char* what;
    LinkState from;
    LinkEvent event;
    LinkState to;
};

class LinkTransitionTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTransitionTest, FollowsTheTable) { EXPECT_EQ(next_link_state(GetParam().from, GetParam().event), GetParam().to); }

// Choosing an amp does not disturb an existing connection, whereas starting a scan gives it up
// along with its name. LinkUp brings its own name, so "x" becomes "y". An answer takes
// WaitingForAmp straight to Connected without passing through Connecting, but is ignored while
// Scanning, a state that has no amp name to carry over.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkTransitionTest,
    ::testing::Values(
        LinkCase{"chosen", link::Disconnected{}, link_event::AmpChosen{"a"}, link::WaitingForAmp{"a"}},
        LinkCase{"chosen keeps", link::Connected{"b"}, link_event::AmpChosen{"a"}, link::Connected{"b"}},
        LinkCase{"scan while connected", link::Connected{"b"}, link_event::ScanStarted{}, link::Scanning{}},
        LinkCase{"scan stopped", link::Scanning{}, link_event::ScanStopped{}, link::Disconnected{}},
        LinkCase{"scan stopped ignored", link::Connected{"b"}, link_event::ScanStopped{}, link::Connected{"b"}},
        LinkCase{"link up renames", link::WaitingForAmp{"x"}, link_event::LinkUp{"y"}, link::Connecting{"y"}},
        LinkCase{"answered waiting", link::WaitingForAmp{"x"}, link_event::AmpAnswered{}, link::Connected{"x"}},
        LinkCase{"answered connecting", link::Connecting{"y"}, link_event::AmpAnswered{}, link::Connected{"y"}},
        LinkCase{"answered scanning", link::Scanning{}, link_event::AmpAnswered{}, link::Scanning{}},
        LinkCase{"failed", link::Connecting{"y"}, link_event::ConnectFailed{}, link::Disconnected{}},
        LinkCase{"down", link::Connected{"y"}, link_event::LinkDown{}, link::Disconnected{}}));

TEST(PhaseOf, IgnoresTheName) {
    EXPECT_EQ(phase_of(link::WaitingForAmp{"a"}), ConnectionPhase::WaitingForAmp);
    EXPECT_EQ(phase_of(link::Scanning{}), ConnectionPhase::Scanning);
    EXPECT_EQ(phase_of(link::Connected{"z"}), ConnectionPhase::Connected);
}

// The two forms show a missing tone id differently: the plain text says "nil", while the debug
// form says None and wraps a present id in Some with quotes.
TEST(TransferText, TextAndDebugForms) {
    EXPECT_EQ(transfer_text(transfer::Queued{"a"}), "queued(a)");
    EXPECT_EQ(transfer_text(transfer::Sending{}), "sending(nil)");
    EXPECT_EQ(transfer_text(transfer::AwaitingTonePayload{}), "awaiting_tone_payload");
    EXPECT_EQ(transfer_debug(transfer::Sending{"a"}), "Sending { tone_id: Some(\"a\") }");
    EXPECT_EQ(transfer_debug(transfer::Queued{}), "Queued { tone_id: None }");
    EXPECT_EQ(transfer_event_text(transfer_event::TonePayloadReceived{true}), "tone_payload_received(parsed: true)");
    EXPECT_EQ(transfer_event_text(transfer_event::ToneSendStarted{}), "tone_send_started(nil)");
}

// One row of the transfer table; `link` is the link state at the moment the event arrives, not
// something the event changes.
struct TransferCase {
    const char* what;
    TransferState from;
    TransferEvent event;
    LinkState link;
    TransferState to;
};

class TransferTransitionTest : public ::testing::TestWithParam<TransferCase> {};

TEST_P(TransferTransitionTest, FollowsTheTable) {
    EXPECT_EQ(next_transfer_state(GetParam().from, GetParam().event, GetParam().link), GetParam().to);
}

// The connected link for rows where the link is not the point. Rows that pass another link test
// the condition on it.
const LinkState kUp = link::Connected{"amp"};

// A new send may interrupt a refresh but needs a connected link, and queueing "b" replaces the
// queued "a". An acknowledgement counts after dispatch, so one arriving in Sending changes
// nothing. A refresh may be scheduled while still waiting for the amp, though not during a scan. A
// tone payload ends AwaitingTonePayload but must not end a send in progress, and a snapshot does
// not complete a refresh.
INSTANTIATE_TEST_SUITE_P(
    Table, TransferTransitionTest,
    ::testing::Values(
        TransferCase{"start", transfer::Refreshing{}, transfer_event::ToneSendStarted{"a"}, kUp, transfer::Sending{"a"}},
        TransferCase{"start needs link", transfer::Idle{}, transfer_event::ToneSendStarted{"a"}, link::Scanning{},
                     transfer::Idle{}},
        TransferCase{"queue", transfer::Queued{"a"}, transfer_event::ToneSendQueued{"b"}, kUp, transfer::Queued{"b"}},
        TransferCase{"dispatched", transfer::Sending{"a"}, transfer_event::ToneSendDispatched{}, kUp,
                     transfer::AwaitingPresetAck{}},
        TransferCase{"early ack", transfer::Sending{"a"}, transfer_event::ToneSendPresetAckReceived{}, kUp,
                     transfer::Sending{"a"}},
        TransferCase{"finished idle", transfer::Idle{}, transfer_event::ToneSendFinished{}, kUp, transfer::Idle{}},
        TransferCase{"timed out queued", transfer::Queued{"a"}, transfer_event::ToneSendTimedOut{}, kUp,
                     transfer::Idle{}},
        TransferCase{"refresh waiting", transfer::Idle{}, transfer_event::ToneRefreshScheduled{},
                     link::WaitingForAmp{"x"}, transfer::Refreshing{}},
        TransferCase{"refresh scanning", transfer::Idle{}, transfer_event::ToneRefreshScheduled{}, link::Scanning{},
                     transfer::Idle{}},
        TransferCase{"payload", transfer::AwaitingTonePayload{}, transfer_event::TonePayloadReceived{true}, kUp,
                     transfer::Idle{}},
        TransferCase{"payload while sending", transfer::Sending{"a"}, transfer_event::TonePayloadReceived{true}, kUp,
                     transfer::Sending{"a"}},
        TransferCase{"snapshot", transfer::Refreshing{}, transfer_event::AmpSnapshotReceived{true}, kUp,
                     transfer::Refreshing{}}));

TEST(LogText, Forms) {
    EXPECT_EQ(compact_duration(100ms), "100ms");
    EXPECT_EQ(compact_duration(2s), "2s");
    EXPECT_EQ(compact_duration(12s), "12s");
    EXPECT_EQ(shortest_float(0.5f), "0.5");
    EXPECT_EQ(shortest_float(1.0f), "1");
    EXPECT_EQ(shortest_float(0.1f), "0.1");
    EXPECT_EQ(shortest_float(1e-7f), "0.0000001");
    // Floats are written with the fewest digits that identify them, without an exponent. The float
    // nearest to -2.5e10 is really -24999999488, yet it prints as the two digits 25 padded with
    // zeros.
    EXPECT_EQ(shortest_float(-2.5e10f), "-25000000000");
    EXPECT_EQ(hex_byte(0x2F), "0x2f");
    // The byte prints as a number, not as the character with that code.
    EXPECT_EQ(optional_byte_debug(12), "Some(12)");
    EXPECT_EQ(optional_byte_debug(std::nullopt), "None");
}

}  // namespace
}  // namespace brindmoor::durud
