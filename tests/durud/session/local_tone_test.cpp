/*
 * Checks the session's own copy of the amp's tone: how local edits and swaps change it, how a tone
 * reported by the amp is merged into it, and what is kept after an upload. A local swap records
 * the names involved in `swapped`, and the next merge uses that record to decide whether a slot
 * takes the amp's values or keeps the local ones. Lookups treat aliases such as DelayMW and
 * DelayMono as the same model, so a slot can be matched under a name other than its dspId.
 */
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "durud/codec/preset_encoder.hpp"
#include "durud/session/local_tone.hpp"
#include "durud/session/sent_tone.hpp"

namespace brindmoor::durud {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Takes the active flag before the found name, the reverse of AmpEffect's own order, since most
// cases leave the found name out.
AmpEffect fx(std::string id, std::vector<float> values, bool active = true,
             std::optional<std::string> found = std::nullopt) {
    return AmpEffect{std::move(id), std::move(values), std::move(found), active};
}

TEST(LocalTone, LooksEffectsUpByAlias) {
    std::vector<AmpEffect> effects{fx("DelayMW", {0.1f}), fx("DelayMono", {0.2f})};
    // The first slot wins through its alias, even though the second has the exact name.
    EXPECT_EQ(find_local_effect(effects, "DelayMono"), &effects[0]);
    std::vector<AmpEffect> found{fx("DelayMono", {}, true, "DelayMultiHead")};
    EXPECT_NE(find_local_effect(found, "DelayMultiHead"), nullptr);
    EXPECT_EQ(find_local_effect(found, "bias.reverb"), nullptr);
}

TEST(LocalTone, ParameterUpdates) {
    std::vector<AmpEffect> effects{fx("Booster", {0.5f})};
    // Index 1 lies past the single value, so the edit is dropped and the list does not grow. An
    // unknown effect is ignored in the same way.
    apply_local_param(effects, "Booster", 1, 0.9f);
    apply_local_param(effects, "Missing", 0, 0.9f);
    EXPECT_THAT(effects[0].values, ElementsAre(0.5f));
    // NaN is stored as given, and a later edit can still replace it. It needs isnan because NaN
    // does not equal itself.
    apply_local_param(effects, "Booster", 0, std::nanf(""));
    EXPECT_TRUE(std::isnan(effects[0].values[0]));
    apply_local_param(effects, "Booster", 0, 0.25f);
    EXPECT_THAT(effects[0].values, ElementsAre(0.25f));
}

TEST(LocalTone, SwapToAnAliasFillsTheCatalogueCount) {
    LocalTone tone{{fx("DelayMono", {0.1f}, false)}, {}};
    apply_local_swap(tone, "DelayMono", "DelayMW", std::nullopt);
    // With no values given, the catalogue's five parameters start at 0.5 instead of inheriting the
    // old 0.1. The slot stays off, as it was before the swap.
    EXPECT_EQ(tone.effects[0], fx("DelayMW", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, false, "DelayMono"));
    EXPECT_THAT(tone.swapped, UnorderedElementsAre("DelayMW", "DelayMono"));
}

TEST(LocalTone, SwapCases) {
    LocalTone tone{{fx("Booster", {0.1f})}, {}};
    // The steps share one tone, so their order matters: each later swap starts from the model the
    // one before it left. A swap from an absent effect records nothing, and swapping Booster for
    // itself resets 0.1 to 0.5.
    apply_local_swap(tone, "Nowhere", "Booster", std::nullopt);
    EXPECT_THAT(tone.swapped, IsEmpty());
    apply_local_swap(tone, "Booster", "Booster", std::nullopt);
    EXPECT_THAT(tone.effects[0].values, ElementsAre(0.5f));
    apply_local_swap(tone, "Booster", "Custom", std::vector<float>{1, 2, 3});
    EXPECT_EQ(tone.effects[0], fx("Custom", {1, 2, 3}));
    apply_local_swap(tone, "Custom", "Other", std::nullopt);
    EXPECT_THAT(tone.effects[0].values, ElementsAre(1, 2, 3)) << "unknown models keep their values";
}

TEST(LocalTone, ReportedSwapResolvesTheNewName) {
    LocalTone tone{{fx("DelayMono", {0.3f})}, {}};
    apply_reported_swap(tone, "DelayMono", "DelayMW");
    // A swap reported by the amp keeps the values and leaves no mark in `swapped`, unlike a local
    // one.
    EXPECT_EQ(tone.effects[0], fx("DelayMono", {0.3f}, true, "DelayMW"));
    EXPECT_THAT(tone.swapped, IsEmpty());
}

TEST(LocalTone, MergeKeepsLocalEditsOfTheSameModel) {
    LocalTone tone{{fx("Booster", {0.9f}, false), fx("A", {}), fx("B", {}), fx("C", {})}, {}};
    // Slots are compared by position. Booster and B match, so their local values and states stay,
    // even B's empty list. A differs from Z and is replaced, and the fourth slot goes because the
    // report has three.
    merge_reported_tone(tone, {fx("Booster", {0.1f}, true), fx("Z", {0.4f}), fx("B", {0.7f})}, false);
    EXPECT_THAT(tone.effects, ElementsAre(fx("Booster", {0.9f}, false), fx("Z", {0.4f}), fx("B", {})));
}

TEST(LocalTone, MergeTakesAmpValuesIntoASwappedSlot) {
    LocalTone tone{{fx("Booster", {0.1f})}, {}};
    apply_local_swap(tone, "Booster", "DelayMW", std::nullopt);
    // The swap marked this slot, so the amp's values and off state are taken although DelayMono is
    // an alias of the local model. The local name DelayMW stays, and the merge uses up the marks.
    merge_reported_tone(tone, {fx("DelayMono", {0.2f, 0.3f}, false)}, false);
    EXPECT_EQ(tone.effects[0], fx("DelayMW", {0.2f, 0.3f}, false, "DelayMono"));
    EXPECT_THAT(tone.swapped, IsEmpty());
}

TEST(LocalTone, MergeReplacesWhenAskedOrEmpty) {
    LocalTone tone{{fx("Booster", {0.9f})}, {}};
    merge_reported_tone(tone, {fx("Booster", {0.1f})}, true);
    EXPECT_THAT(tone.effects, ElementsAre(fx("Booster", {0.1f})));
    LocalTone empty;
    merge_reported_tone(empty, {fx("Booster", {0.2f})}, false);
    EXPECT_THAT(empty.effects, ElementsAre(fx("Booster", {0.2f})));
}

TEST(LocalTone, SnapshotTexts) {
    const AmpEffect delay = fx("DelayMono", {0.5f, 0.25f});
    EXPECT_EQ(effect_snapshot_text(&delay), "DelayMono:on:2:0=0.500000,1=0.250000");
    const AmpEffect off = fx("Booster", {}, false);
    // An effect without values ends after its count, with no colon and no list.
    EXPECT_EQ(effect_snapshot_text(&off), "Booster:off:0");
    EXPECT_EQ(effect_snapshot_text(nullptr), "none");
    EXPECT_EQ(param_counts_text({fx("bias.noisegate", {0, 0}), fx("DelayMono", {1, 2, 3, 4, 5})}),
              "bias.noisegate:2|DelayMono:5");
    EXPECT_EQ(param_counts_text({}), "");
}

// The uploaded tone is kept as the preset payload carries it, not as the tone lists it.
struct SentCase {
    const char* what;
    Effect effect;
    AmpEffect kept;
};

class SentToneTest : public ::testing::TestWithParam<SentCase> {};

TEST_P(SentToneTest, ValuesFollowThePayload) {
    DurudTonePayload tone;
    tone.sigpath.push_back(GetParam().effect);
    const auto kept = sent_tone_effects(tone);
    // Stops the test before front(), which is undefined on an empty vector.
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), GetParam().kept);
}

// The copy holds the seven slots the amp received, whatever the length of the tone's list:
// the first seven effects, then the inactive noise gates the encoder fills in.
TEST(SentTone, KeepsTheSevenSlotsThePresetCarries) {
    // Covers an empty list, a short one, an exact fit and one that is two too long.
    for (const std::size_t listed : {std::size_t{0}, std::size_t{2}, std::size_t{7}, std::size_t{9}}) {
        SCOPED_TRACE(listed);
        DurudTonePayload tone;
        for (std::size_t i = 0; i < listed; ++i) tone.sigpath.push_back(Effect{true, "Custom" + std::to_string(i), {}});
        const auto kept = sent_tone_effects(tone);
        ASSERT_EQ(kept.size(), kPresetSlotCount);
        for (std::size_t slot = 0; slot < kept.size(); ++slot) {
            SCOPED_TRACE(slot);
            if (slot < listed) {
                EXPECT_EQ(kept[slot].dspId, "Custom" + std::to_string(slot));
                EXPECT_TRUE(kept[slot].active);
            } else {
                EXPECT_EQ(kept[slot].dspId, "bias.noisegate");
                EXPECT_FALSE(kept[slot].active);
            }
        }
    }
}

// Values are placed by index and the list reaches the highest one used, so indexes 4 and 0 give
// five values with zeros between. A repeated index keeps its last value and a negative one is
// dropped. For a catalogue model the catalogue sets the count: DelayMW gets five, and Booster
// loses index 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SentToneTest,
    ::testing::Values(
        SentCase{"sparse", Effect{true, "Custom", {{4, 0.4f}, {0, 0.1f}}}, fx("Custom", {0.1f, 0, 0, 0, 0.4f})},
        SentCase{"duplicate", Effect{true, "Custom", {{3, 1.0f}, {3, 0.5f}}}, fx("Custom", {0, 0, 0, 0.5f})},
        SentCase{"negative", Effect{false, "Custom", {{-1, 0.9f}, {1, 0.2f}}}, fx("Custom", {0, 0.2f}, false)},
        SentCase{"catalogue count", Effect{true, "DelayMW", {{1, 0.7f}}}, fx("DelayMono", {0, 0.7f, 0, 0, 0})},
        SentCase{"beyond catalogue", Effect{true, "Booster", {{0, 0.3f}, {2, 0.9f}}}, fx("Booster", {0.3f})}));

}  // namespace
}  // namespace brindmoor::durud
