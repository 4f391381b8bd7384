/*
 * Drives live edits of a tone through the real session against a simulated amp and checks which
 * messages go out, when, and what the amp's tone becomes. A test calls connect() first, which
 * brings the link up and empties the recorded writes, events and log, so later expectations cover
 * the edits alone. Commands then go in through the harness, and the outcome is read from decoded
 * writes, log lines and the amp's own tone. Later fixtures reuse this setup, one with edits too
 * large for a block and one with a profile that reads the tone back after editing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "durud/codec/messages.hpp"
#include "session_harness.hpp"
#include "support/amp/simulated_amp.hpp"

namespace brindmoor::durud::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The part of a decoded message that the tests compare. The defaulted equality lets ElementsAre
// match command, sub-command and the whole body at once.
struct Sent {
    std::uint8_t cmd;
    std::uint8_t sub;
    Bytes body;
    bool operator==(const Sent&) const = default;
};

// Three slots chosen for the branches under test: an active effect with one parameter, an inactive
// effect, and an active one whose single parameter has index 44 rather than 0. The swap tests rely
// on the active flags, and the out-of-range test relies on the 44.
DurudTonePayload stage_tone() {
    DurudTonePayload tone;
    tone.meta = Meta{"Stage", "", "", "1", "stage"};
    tone.sigpath = {Effect{true, "Booster", {{0, 0.5f}}}, Effect{false, "LA2AComp", {}},
                    Effect{true, "Custom", {{44, 0.1f}}}};
    return tone;
}

class LiveEditTest : public ::testing::Test {
protected:
    // Must run before any edit. The amp name matters because the session picks its model, and with
    // it the profile, from the name the transport reports.
    void connect(const std::string& amp_name = "Durud 40") {
        amp.emplace(*session.transport, stage_tone(), amp_name);
        session.start();
        amp->come_online();
        session.run();
        // Subtracts the time already used, so the virtual clock stands at exactly 10 s whatever
        // the handshake took. edit_times_ms() depends on this origin.
        session.advance(std::chrono::seconds(10) - session.now().time_since_epoch());
        session.transport->clear_writes();
        session.take_events();
        session.take_log();
    }

    // The edit messages (command 0x01) written since connect().
    std::vector<Sent> edits() const {
        std::vector<Sent> sent;
        for (const auto& message : session.sent_messages())
            if (message.cmd == 0x01) sent.push_back({message.cmd, message.sub, message.data});
        return sent;
    }

    // Gives milliseconds since connect() by taking off its 10 s origin. Byte 20 of a block that
    // starts a message holds the command, so the filter needs no decoding, and unlike edits() it
    // keeps the time of each write.
    std::vector<long> edit_times_ms() const {
        std::vector<long> times;
        for (const auto& write : session.transport->writes())
            if (write.block[20] == 0x01)
                times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(write.at.time_since_epoch()).count() -
                                10'000);
        return times;
    }

    // The amp is built on the session's transport, so it is declared second and destroyed first.
    SessionHarness session;
    std::optional<SimulatedAmp> amp;
};

TEST_F(LiveEditTest, ParameterChangesAreThrottledPerParameter) {
    connect();
    for (int ms = 0; ms <= 1000; ms += 50) {
        session.send(command::SendParameter{"Booster", 0, static_cast<float>(ms) / 1000.0f});
        session.advance(std::chrono::milliseconds(ms == 1000 ? 0 : 50));
    }
    session.advance(std::chrono::milliseconds(500));
    // A change is sent at once when 150 ms have passed since the last send, otherwise it is held.
    // After the send at 900 the values from 950 and 1000 are held, and the flush comes at 1150,
    // which is 150 ms after the newest held value and not after the last send.
    EXPECT_THAT(edit_times_ms(), ElementsAre(0, 150, 300, 450, 600, 750, 900, 1150));
    EXPECT_EQ(edits().back(), (Sent{0x01, 0x04, parameter_change_body(false, "Booster", 0, 1.0f)}));
    // The value 0.5 arrives at 500 ms, between the sends at 450 and 600, and is never written. Its
    // log line shows that logging follows the command, not the write.
    EXPECT_THAT(session.log_lines(), Contains("[durud] live edit: param Booster[0]=0.5"));
    EXPECT_FLOAT_EQ(amp->tone().sigpath[0].params[0].value, 1.0f);
}

TEST_F(LiveEditTest, EditsThatCannotReachTheAmpSendNothing) {
    connect();
    session.send(command::SendParameter{"LA2AComp", 0, 0.2f});  // switched off
    session.send(command::SendParameter{"Booster", 1, 0.2f});   // beyond the catalogue's one parameter
    session.send(command::SendParameter{"Missing", 0, 0.2f});   // not in the tone
    session.send(command::SendParameter{"Custom", 300, 0.2f});  // would reach the amp as index 44
    // Waits well past the 150 ms flush, so an edit that was merely held back would show up here
    // too. Index 300 is the subtle case: cut to one byte it becomes 300 - 256 = 44, a parameter
    // that Custom really has.
    session.advance(std::chrono::seconds(1));
    EXPECT_THAT(edits(), IsEmpty());
    session.send(command::SendParameter{"Custom", 44, 0.2f});
    EXPECT_THAT(edits(), ElementsAre(Sent{0x01, 0x04, parameter_change_body(false, "Custom", 44, 0.2f)}));
}

// One edit whose body is too large. The text in what becomes the test name suffix, and first_line
// is the start of the log line expected before the refusal.
struct OversizedCase {
    const char* what;
    std::function<SessionCommand()> edit;  // commands move only
    const char* first_line;
};

class OversizedEditTest : public LiveEditTest, public ::testing::WithParamInterface<OversizedCase> {};

// Each refusal logs two lines, the edit and then the reason. The toggle and parameter cases name
// an effect the tone lacks, and they are still answered with the size refusal.
TEST_P(OversizedEditTest, IsRefusedWithoutChangingTheCopyOrUsingASequenceNumber) {
    connect();
    session.send(GetParam().edit());
    const auto refused = session.take_log();
    ASSERT_EQ(refused.size(), 2u);
    // A prefix is enough here and keeps the very long id out of the expected text.
    EXPECT_THAT(refused[0], ::testing::StartsWith(std::string("[durud] ") + GetParam().first_line));
    EXPECT_THAT(refused[1], ::testing::MatchesRegex("\\[durud\\] live edit refused: its message body of [0-9]+ bytes "
                                                    "does not fit one block \\(at most 203\\)"));
    EXPECT_THAT(edits(), IsEmpty());

    // Booster is still in its slot, and the next message takes the unused sequence number.
    session.send(command::SendParameter{"Booster", 0, 0.3f});
    EXPECT_THAT(edits(), ElementsAre(Sent{0x01, 0x04, parameter_change_body(false, "Booster", 0, 0.3f)}));
    // Numbers 1 and 2 went to the firmware and tone requests at link ready, so seq=3 proves that
    // the refused edit took none.
    EXPECT_THAT(session.take_log(), Contains("[durud] tx cmd=0x01 sub=0x04 seq=3 len=15"));
}

// At 210 characters the id alone exceeds the 203 bytes a body may have, whatever else the message
// carries.
const std::string long_dsp_id(210, 'x');

INSTANTIATE_TEST_SUITE_P(
    Edits, OversizedEditTest,
    ::testing::Values(
        OversizedCase{"swap", [] -> SessionCommand { return command::SwapEffect{"Booster", long_dsp_id, std::nullopt}; },
                      "live edit: swap Booster -> "},
        OversizedCase{"toggle", [] -> SessionCommand { return command::ToggleEffect{long_dsp_id, true}; },
                      "live edit: toggle "},
        OversizedCase{"parameter", [] -> SessionCommand { return command::SendParameter{long_dsp_id, 0, 0.2f}; },
                      "live edit: param "}),
    [](const auto& info) { return std::string(info.param.what); });

// Runs without advancing the clock, so a toggle held for a later flush would fail the test.
TEST_F(LiveEditTest, ToggleSendsAtOnce) {
    connect();
    session.send(command::ToggleEffect{"Booster", false});
    EXPECT_THAT(edits(), ElementsAre(Sent{0x01, 0x15, toggle_effect_body(false, "Booster", false)}));
    EXPECT_THAT(session.take_log(), Contains("[durud] live edit: toggle Booster active=false"));
    EXPECT_FALSE(amp->tone().sigpath[0].active);
}

// The log keeps the name that was asked for, DelayMW, while both messages carry DelayMono. The
// toggle must use the new name, because the slot no longer holds Booster once the swap is applied.
TEST_F(LiveEditTest, DurudFortySwapsAnAliasAndSwitchesTheDelayOnAtOnce) {
    connect("Durud 40");
    session.send(command::SwapEffect{"Booster", "DelayMW", std::nullopt});
    EXPECT_THAT(edits(), ElementsAre(Sent{0x01, 0x06, swap_effect_body(false, "Booster", "DelayMono")},
                                     Sent{0x01, 0x15, toggle_effect_body(false, "DelayMono", true)}));
    EXPECT_THAT(session.take_log(), Contains("[durud] live edit: swap Booster -> DelayMW (params=none)"));
    EXPECT_EQ(amp->tone().sigpath[0].dspId, "DelayMono");
}

TEST_F(LiveEditTest, QueueingProfileSwitchesOnOnlyAfterTheAmpReportsTheSwap) {
    connect("Durud 2");
    amp->acknowledge = true;
    session.send(command::SwapEffect{"Booster", "DelayMW", std::vector<float>{0.1f, 0.2f}});
    EXPECT_THAT(edits(), ElementsAre(Sent{0x01, 0x06, swap_effect_body(true, "Booster", "DelayMono")},
                                     Sent{0x01, 0x15, toggle_effect_body(true, "DelayMono", true)}));
    // Both messages leave within a single send(), since the harness runs the loop until idle and
    // the acknowledgement arrives meanwhile. The list of edits cannot show the wait, so the log
    // order proves it: the reply to seq=3 stands before the toggle with seq=4. The two values
    // given with the swap are counted in the log but cause no parameter messages.
    EXPECT_THAT(session.take_log(),
                ElementsAre("[durud] live edit: swap Booster -> DelayMW (params=2)", "[durud] tx cmd=0x01 sub=0x06 seq=3 len=21",
                            "[durud] rx cmd=0x04 sub=0x06 seq=Some(3) len=0", "[durud] tx cmd=0x01 sub=0x15 seq=4 len=13",
                            "[durud] rx cmd=0x04 sub=0x15 seq=Some(4) len=0"))
        << "the activation follows the amp's swap acknowledgement";
}

// LA2AComp is inactive in stage_tone(), so the swap goes out alone and the slot stays off.
TEST_F(LiveEditTest, SwapIntoAnInactiveSlotIsNotSwitchedOn) {
    connect("Durud 40");
    session.send(command::SwapEffect{"LA2AComp", "DelayMono", std::nullopt});
    EXPECT_THAT(edits(), ElementsAre(Sent{0x01, 0x06, swap_effect_body(false, "LA2AComp", "DelayMono")}));
}

// A profile like the Durud 40's with read-back verification switched on.
class VerifyingProfile final : public AmpProfile {
public:
    std::optional<AmpPreset> decode_preset(ByteView payload) const override { return base_.decode_preset(payload); }
    bool edit_body_trailing_zero() const override { return false; }
    bool ignore_preset_while_sending() const override { return true; }
    bool name_preset_after_sent_tone() const override { return false; }
    bool queue_swap_activation() const override { return false; }
    bool readback_verification_enabled() const override { return true; }
    std::optional<double> refresh_delay() const override { return std::nullopt; }

private:
    Durud40Profile base_;
};

class ReadbackSessionTest : public LiveEditTest {
protected:
    // The factory has to be replaced before connect(), because start() copies it into the
    // session's ports. It ignores the model, so any amp name gets the verifying profile.
    ReadbackSessionTest() {
        session.profiles = [](AmpModel) -> std::unique_ptr<AmpProfile> { return std::make_unique<VerifyingProfile>(); };
    }

    // Counts current-tone requests (0x02/0x01) since connect(), adding each comparison as 0 or 1.
    std::size_t tone_requests() const {
        std::size_t count = 0;
        for (const auto& message : session.sent_messages()) count += message.cmd == 0x02 && message.sub == 0x01;
        return count;
    }
};

TEST_F(ReadbackSessionTest, ReadsBackOnceAfterTheLastEditAndShowsACleanTone) {
    connect();
    for (int i = 0; i < 3; ++i) {
        session.send(command::SendParameter{"Booster", 0, 0.2f + 0.1f * static_cast<float>(i)});
        session.advance(std::chrono::seconds(1));
    }
    // The edits fall at 0, 1 and 2 s and the clock now reads 3 s. A wait that counted from the
    // first edit would have ended by now, so each edit must restart it; the single request comes
    // by 1.5 s after the last one.
    EXPECT_EQ(tone_requests(), 0u);
    session.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(tone_requests(), 1u);
    EXPECT_THAT(session.take_log(), Contains("[tone] tone reported Stage (7 effects) transfer=idle"));
}

TEST_F(ReadbackSessionTest, LostEditIsResentAndTheAmpToneHeldBack) {
    connect();
    amp->apply_edits = false;
    session.send(command::SendParameter{"Booster", 0, 0.9f});
    // Drops events from the edit itself, so the check at the end sees only what follows the
    // read-back. The amp accepts edits again from here on, which lets the resend land where the
    // first attempt was lost.
    session.take_events();
    amp->apply_edits = true;
    session.advance(std::chrono::milliseconds(1500));
    EXPECT_THAT(session.take_log(), Contains("[tone] preset Stage not surfaced: param verification Mismatch"));
    EXPECT_FLOAT_EQ(amp->tone().sigpath[0].params[0].value, 0.9f) << "the resend reached the amp";
    for (const auto& event : session.take_events())
        EXPECT_FALSE(std::holds_alternative<session_event::ToneReported>(event));
}

}  // namespace
}  // namespace brindmoor::durud::testing
