/*
 * Checks read-back verification, where the sender compares the amp's reported tone with the local
 * one after edits and resends what differs. An edit marks its effect dirty and arms a timer; when
 * that runs out, the sender asks for the current tone and remembers which write generation the
 * request belongs to. The reply is then judged against that generation and the time of the last
 * edit, and the result is clean, mismatched, deferred or not needed. Tests must follow this order,
 * since a check without a prior edit has nothing to compare.
 */
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "durud/codec/messages.hpp"
#include "durud/session/param_sender.hpp"

namespace brindmoor::durud {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const MonoTime t0{};
// Five seconds is well past the one-second window for recent edits, so checks made at this time
// are not put off for that reason.
const MonoTime later = t0 + 5s;

AmpEffect fx(std::string id, std::vector<float> values, bool active = true) {
    return AmpEffect{std::move(id), std::move(values), std::nullopt, active};
}

// A sender with verification forced on, as no current profile has it.
class ReadbackTest : public ::testing::Test {
protected:
    ReadbackTest() { sender.adopt_profile({.trailing_zero = false, .queue_swap_activations = false, .verification_enabled = true}); }

    // A parameter edit of `id` at t0 followed by the read-back request it leads to.
    void edit_and_request(const std::string& id) {
        (void)sender.plan_parameter_change({id, 1}, 0.3f, t0);
        // The call does more than return the request: it records the generation that
        // verify_readback later compares. The flags mean link up, no upload running and no reply
        // pending.
        EXPECT_THAT(sender.plan_verification_due({true, false, false}),
                    ElementsAre(SenderAction{sender_action::RequestCurrentTone{}}));
    }

    ParamSender sender{SessionConfig{}};
};

TEST_F(ReadbackTest, EditsMarkDirtyAndArmTheTimer) {
    EXPECT_THAT(sender.plan_toggle("Booster", false, t0),
                ElementsAre(SenderAction{sender_action::Send{0x01, 0x15, toggle_effect_body(false, "Booster", false)}},
                            SenderAction{sender_action::ScheduleVerification{1500ms}}));
    EXPECT_THAT(sender.dirty_effects(), ElementsAre("Booster"));
    // A toggle dirties the effect as a whole, but no single parameter.
    EXPECT_THAT(sender.dirty_params(), IsEmpty());
}

TEST_F(ReadbackTest, WorkedExampleResendsTheDifferingValue) {
    edit_and_request("bias.reverb");
    // Index 1 differs by 0.02, above the 0.01 tolerance, so the local 0.3 is sent again. Index 0
    // was not edited and is equal anyway.
    const auto result = sender.verify_readback({fx("bias.reverb", {0.5f, 0.3f})}, {fx("bias.reverb", {0.5f, 0.32f})}, later);
    EXPECT_EQ(result.status, VerificationStatus::Mismatch);
    EXPECT_THAT(result.actions,
                ElementsAre(SenderAction{sender_action::Send{0x01, 0x04, parameter_change_body(false, "bias.reverb", 1, 0.3f)}}));
    // The edit was the first write and the resend is the second.
    EXPECT_EQ(sender.write_generation(), 2u);
    EXPECT_THAT(sender.dirty_effects(), IsEmpty());
}

struct ValueCase {
    float local;
    float amp;
    VerificationStatus status;
};

// Joins the fixture with WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base.
class ReadbackValueTest : public ReadbackTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ReadbackValueTest, DifferencesAboveOneHundredth) {
    edit_and_request("bias.reverb");
    const auto result =
        sender.verify_readback({fx("bias.reverb", {0.0f, GetParam().local})}, {fx("bias.reverb", {0.0f, GetParam().amp})}, later);
    EXPECT_EQ(result.status, GetParam().status);
}

// 0.51 lies within the tolerance and 0.52 outside it. NaN on either side counts as clean, in line
// with a greater-than test, which is false for NaN.
INSTANTIATE_TEST_SUITE_P(Values, ReadbackValueTest,
                         ::testing::Values(ValueCase{0.5f, 0.51f, VerificationStatus::Clean},
                                           ValueCase{0.5f, 0.52f, VerificationStatus::Mismatch},
                                           ValueCase{std::nanf(""), 0.9f, VerificationStatus::Clean},
                                           ValueCase{0.1f, std::nanf(""), VerificationStatus::Clean}));

TEST_F(ReadbackTest, NothingDirtyIsNotNeeded) {
    ParamSender idle{SessionConfig{}};
    // Nothing was edited, so the differing lists are not even compared.
    const auto result = idle.verify_readback({}, {fx("Booster", {1})}, later);
    EXPECT_EQ(result.status, VerificationStatus::NotNeeded);
}

TEST_F(ReadbackTest, AnEditAfterTheRequestMakesTheReadBackStale) {
    edit_and_request("bias.reverb");
    (void)sender.plan_toggle("bias.reverb", true, t0 + 100ms);
    const auto result = sender.verify_readback({fx("bias.reverb", {0.5f, 0.3f})}, {fx("bias.reverb", {0.5f, 0.9f})}, later);
    EXPECT_EQ(result.status, VerificationStatus::Deferred);
    EXPECT_THAT(result.actions, ElementsAre(SenderAction{sender_action::ScheduleVerification{1500ms}}));
    EXPECT_FALSE(sender.request_generation());
}

TEST_F(ReadbackTest, RecentEditsAreDeferredNotResent) {
    edit_and_request("bias.reverb");
    // Here no edit followed the request; the check is put off because 500 ms is inside the
    // one-second window. The effect stays dirty so that the next check still covers it.
    const auto result = sender.verify_readback({fx("bias.reverb", {0.5f, 0.3f})}, {fx("bias.reverb", {0.5f, 0.9f}, false)},
                                               t0 + 500ms);
    EXPECT_EQ(result.status, VerificationStatus::Deferred);
    EXPECT_THAT(sender.dirty_effects(), ElementsAre("bias.reverb"));
}

TEST_F(ReadbackTest, OnOffDifferenceIsResentAndValuesCompared) {
    edit_and_request("bias.reverb");
    // Just a parameter was edited, yet the on/off state is compared too. The toggle is sent ahead
    // of the value.
    const auto result = sender.verify_readback({fx("bias.reverb", {0.5f, 0.3f})}, {fx("bias.reverb", {0.5f, 0.9f}, false)}, later);
    EXPECT_EQ(result.status, VerificationStatus::Mismatch);
    EXPECT_THAT(result.actions,
                ElementsAre(SenderAction{sender_action::Send{0x01, 0x15, toggle_effect_body(false, "bias.reverb", true)}},
                            SenderAction{sender_action::Send{0x01, 0x04, parameter_change_body(false, "bias.reverb", 1, 0.3f)}}));
}

TEST_F(ReadbackTest, UnconfirmedSwapIsResentFromTheOldModel) {
    (void)sender.plan_swap("Booster", "DelayMono", true, t0);
    (void)sender.plan_verification_due({true, false, false});
    const auto result =
        sender.verify_readback({fx("DelayMono", {0.5f})}, {fx("Booster", {0.5f})}, later);
    EXPECT_EQ(result.status, VerificationStatus::Mismatch);
    EXPECT_THAT(result.actions,
                ElementsAre(SenderAction{sender_action::Send{0x01, 0x06, swap_effect_body(false, "Booster", "DelayMono")}},
                            SenderAction{sender_action::Send{0x01, 0x15, toggle_effect_body(false, "DelayMono", true)}}));
}

TEST_F(ReadbackTest, ConfirmedSwapIsClean) {
    (void)sender.plan_swap("Booster", "DelayMono", true, t0);
    (void)sender.plan_verification_due({true, false, false});
    // 0.5 against 0.7 is no mismatch, because the swap dirtied no parameter; finding the new model
    // in the report is enough.
    const auto result = sender.verify_readback({fx("DelayMono", {0.5f})}, {fx("DelayMono", {0.7f})}, later);
    EXPECT_EQ(result.status, VerificationStatus::Clean);
    EXPECT_THAT(sender.pending_swaps(), IsEmpty());
}

TEST_F(ReadbackTest, MissingEffectsAreAMismatch) {
    edit_and_request("bias.reverb");
    // An edited effect that the local tone no longer holds cannot be confirmed, so it is not
    // reported as clean.
    EXPECT_EQ(sender.verify_readback({}, {fx("bias.reverb", {0.5f})}, later).status, VerificationStatus::Mismatch);
}

struct DueCase {
    const char* what;
    VerificationDueInputs inputs;
    SenderActions actions;
};

class VerificationDueTest : public ReadbackTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(VerificationDueTest, Decides) {
    (void)sender.plan_toggle("Booster", true, t0);
    EXPECT_EQ(sender.plan_verification_due(GetParam().inputs), GetParam().actions);
}

// With the link down nothing is planned, not even a timer. A running upload or a pending reply
// postpones the request by another 1500 ms instead of dropping it.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerificationDueTest,
    ::testing::Values(DueCase{"request", {true, false, false}, {sender_action::RequestCurrentTone{}}},
                      DueCase{"link down", {false, false, false}, {}},
                      DueCase{"uploading", {true, true, false}, {sender_action::ScheduleVerification{1500ms}}},
                      DueCase{"reply pending", {true, false, true}, {sender_action::ScheduleVerification{1500ms}}}));

}  // namespace
}  // namespace brindmoor::durud
