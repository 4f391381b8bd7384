/*
 * Checks how the sender turns user edits into actions for its caller to carry out: messages to
 * send and timers to start or cancel. The sender receives the current time as an argument and
 * hands timers back as data, so the tests play the part of the clock and call the flush
 * themselves. Parameter edits are throttled for each effect and index, toggles clear what is still
 * held for their effect, and swaps may queue an activation that a later report from the amp
 * releases.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "durud/codec/messages.hpp"
#include "durud/session/param_sender.hpp"

namespace brindmoor::durud {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A fixed origin, so every time in the tests is an exact offset and nothing has to wait.
const MonoTime t0{};

// The expected message for switching `id` on. The trailing_zero flag must agree with the adopted
// profile, or the bodies differ.
sender_action::Send toggle_on(std::string_view id, bool trailing_zero = false) {
    return {0x01, 0x15, toggle_effect_body(trailing_zero, id, true)};
}

sender_action::Send param(std::string_view id, std::uint8_t index, float value) {
    return {0x01, 0x04, parameter_change_body(false, id, index, value)};
}

// Every current profile has read-back verification off.
class ParamSenderTest : public ::testing::Test {
protected:
    // A sender starts with verification on, which would add dirty marks and timer actions to the
    // plans compared below. Tests that need another profile adopt it over this one.
    ParamSenderTest() { sender.adopt_profile({}); }

    ParamSender sender{SessionConfig{}};
    const ParamKey key{"Booster", 0};
};

TEST(ParamSender, VerificationIsOnUntilTheFirstEditAsksTheProfile) {
    EXPECT_TRUE(ParamSender{SessionConfig{}}.verification_enabled());
}

TEST_F(ParamSenderTest, ThrottleSendsLeadingEdgesAndOneTrailingFlush) {
    std::vector<long> sent_ms;
    // When the armed flush is due; never while none is armed.
    constexpr MonoTime no_flush = MonoTime::max();
    MonoTime flush_due = no_flush;
    // Makes an edit every 50 ms for one second, with the time as its value, so a sent value shows
    // which edit it came from.
    for (int ms = 0; ms <= 1000; ms += 50) {
        const MonoTime now = t0 + std::chrono::milliseconds(ms);
        if (flush_due <= now) {
            // A due flush runs before the edit of the same step and at its own due time, as a real
            // timer would have fired by then.
            if (!sender.flush_pending_value(key, flush_due).empty())
                sent_ms.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(flush_due - t0).count());
            flush_due = no_flush;
        }
        for (const auto& action : sender.plan_parameter_change(key, static_cast<float>(ms), now)) {
            if (std::holds_alternative<sender_action::Send>(action)) sent_ms.push_back(ms);
            if (const auto* flush = std::get_if<sender_action::ScheduleFlush>(&action)) flush_due = now + flush->delay;
            // The timer is forgotten just when nothing is held, because a value still held needs
            // its flush.
            if (std::holds_alternative<sender_action::CancelTimer>(action) && !sender.holds_value(key))
                flush_due = no_flush;
        }
    }
    ASSERT_NE(flush_due, no_flush);
    // The last edit, at 1000 ms, came 100 ms after the send at 900 and was held. The flush sends
    // that newest value, not the one from 950.
    EXPECT_EQ(sender.flush_pending_value(key, flush_due), SenderActions{param("Booster", 0, 1000.0f)});
    sent_ms.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(flush_due - t0).count());
    EXPECT_THAT(sent_ms, ElementsAre(0, 150, 300, 450, 600, 750, 900, 1150));
}

TEST_F(ParamSenderTest, OtherKeysAreNotHeldBack) {
    (void)sender.plan_parameter_change(key, 0.1f, t0);
    // Ten milliseconds is well inside the 150 ms window, but index 1 has a window of its own.
    EXPECT_THAT(sender.plan_parameter_change({"Booster", 1}, 0.2f, t0 + 10ms), ElementsAre(SenderAction{param("Booster", 1, 0.2f)}));
}

TEST_F(ParamSenderTest, ToggleDropsHeldValues) {
    (void)sender.plan_parameter_change(key, 0.1f, t0);
    (void)sender.plan_parameter_change(key, 0.2f, t0 + 50ms);
    EXPECT_THAT(sender.plan_toggle("Booster", true, t0 + 60ms),
                ElementsAre(SenderAction{sender_action::CancelTimer{key}}, SenderAction{toggle_on("Booster")}));
    // Even if the cancelled timer still fires, the held 0.2 is gone and cannot follow the toggle.
    EXPECT_THAT(sender.flush_pending_value(key, t0 + 200ms), IsEmpty());
}

TEST_F(ParamSenderTest, CancelPendingEditsLeavesFlushesWithNothingToSend) {
    (void)sender.plan_parameter_change(key, 0.1f, t0);
    (void)sender.plan_parameter_change(key, 0.2f, t0 + 50ms);
    // Returns no timer cancellations here, so an armed flush may still fire and must find nothing.
    sender.cancel_pending_edits();
    EXPECT_THAT(sender.flush_pending_value(key, t0 + 200ms), IsEmpty());
    EXPECT_EQ(sender.write_generation(), 0u);
}

TEST_F(ParamSenderTest, EditedRecentlyWithinOneSecond) {
    (void)sender.plan_toggle("Booster", true, t0);
    // The window is open at its end: 999 ms counts as recent and 1000 ms does not. A time before
    // the edit also counts as recent.
    EXPECT_TRUE(sender.edited_recently("Booster", t0 + 999ms));
    EXPECT_FALSE(sender.edited_recently("Booster", t0 + 1000ms));
    EXPECT_TRUE(sender.edited_recently("Booster", t0 - 5ms));
    EXPECT_FALSE(sender.edited_recently("Other", t0));
}

TEST_F(ParamSenderTest, DurudFortySwitchesOnDelaysSwappedIntoActiveSlots) {
    sender.adopt_profile({.trailing_zero = false, .queue_swap_activations = false, .verification_enabled = false});
    // The extra toggle follows the swap at once, and needs both a delay as the new model and an
    // active slot.
    EXPECT_THAT(sender.plan_swap("Booster", "DelayMono", true, t0),
                ElementsAre(SenderAction{sender_action::Send{0x01, 0x06, swap_effect_body(false, "Booster", "DelayMono")}},
                            SenderAction{toggle_on("DelayMono")}));
    EXPECT_EQ(sender.plan_swap("DelayMono", "Booster", true, t0).size(), 1u) << "not a delay";
    EXPECT_EQ(sender.plan_swap("Booster", "DelayMono", false, t0).size(), 1u) << "inactive slot";
}

TEST_F(ParamSenderTest, QueueingProfilesReleaseActivationsOnReports) {
    sender.adopt_profile({.trailing_zero = true, .queue_swap_activations = true, .verification_enabled = false});
    EXPECT_EQ(sender.plan_swap("A", "B", true, t0).size(), 1u);
    EXPECT_EQ(sender.plan_swap("B", "C", true, t0).size(), 1u);
    // The second swap replaces B before its activation was released, so B's entry is marked
    // superseded but stays in the queue. Each swap report consumes one entry; were B's removed
    // early, the report for the first swap would release C too soon.
    EXPECT_THAT(sender.queued_activations(), ElementsAre(QueuedActivation{"B", true}, QueuedActivation{"C", false}));
    EXPECT_THAT(sender.release_swap_activation(std::nullopt), IsEmpty()) << "the superseded entry is consumed";
    EXPECT_THAT(sender.release_swap_activation(std::nullopt), ElementsAre(SenderAction{toggle_on("C", true)}));
}

TEST_F(ParamSenderTest, ParameterReportsReleaseOnlyTheHead) {
    sender.adopt_profile({.trailing_zero = true, .queue_swap_activations = true, .verification_enabled = false});
    (void)sender.plan_swap("A", "B", true, t0);
    // A parameter report names its effect, and a name other than the head's leaves the queue as it
    // is.
    EXPECT_THAT(sender.release_swap_activation("Other"), IsEmpty());
    EXPECT_THAT(sender.release_swap_activation("B"), ElementsAre(SenderAction{toggle_on("B", true)}));
    EXPECT_THAT(sender.queued_activations(), IsEmpty());
}

TEST_F(ParamSenderTest, ToggleDropsQueuedActivations) {
    sender.adopt_profile({.trailing_zero = true, .queue_swap_activations = true, .verification_enabled = false});
    (void)sender.plan_swap("A", "B", true, t0);
    (void)sender.plan_toggle("B", false, t0);
    // Otherwise a later report would switch B on again after the user had turned it off.
    EXPECT_THAT(sender.queued_activations(), IsEmpty());
}

TEST_F(ParamSenderTest, NothingIsMarkedDirtyWhileVerificationIsOff) {
    const auto actions = sender.plan_parameter_change(key, 0.4f, t0);
    EXPECT_THAT(actions, ElementsAre(SenderAction{param("Booster", 0, 0.4f)}));
    EXPECT_THAT(sender.dirty_effects(), IsEmpty());
}

}  // namespace
}  // namespace brindmoor::durud
