/*
 * Checks the batch imports of vault presets and cloud favourites, and the migration of liked
 * tones, against the controller fixture. Each import compares its entries with the library and
 * with earlier entries of the same batch, then adds what is new. The tests pin down which id
 * decides a match, how many saves a call costs, and that a failed save leaves neither tones nor
 * categories behind.
 */
#include "library/imports.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "durud/codec/tone_json_writer.hpp"
#include "library_controller_fixture.hpp"

namespace brindmoor::library {
namespace {

using ImportsTest = testing::LibraryControllerTest;

// Builds the serialized payload text a preset carries. The meta id goes inside the payload,
// separate from the preset's own id, so tests can vary the two independently.
std::string preset_data(const std::string& meta_id, const std::string& amp = "Plexi") {
    std::string out;
    durud::serialize_tone_payload(testing::tone_with_amp(amp, meta_id), out);
    return out;
}

VaultPresetImport preset(std::string id, std::optional<std::string> data,
                         std::optional<std::string> category = std::nullopt) {
    return VaultPresetImport{std::move(id), "Preset", std::move(category), std::move(data)};
}

// Counts are added first, then skipped. A preset's trimmed id decides a match, and the meta id
// inside the payload is consulted when that id is blank. Hence p1 and p2 with the same meta id are
// both added, while "p1" and " p1 " clash. Missing data, or text after the JSON value, counts as
// skipped.
TEST_F(ImportsTest, VaultPresetsSkipWhatTheLibraryHolds) {
    struct Case {
        std::string name;
        std::vector<VaultPresetImport> first;
        std::vector<VaultPresetImport> second;
        VaultImportCounts second_counts;
    };
    const std::vector<Case> cases{
        {"BankTwice", {preset("p1", preset_data("m1")), preset("p2", preset_data("m2"))},
         {preset("p1", preset_data("m1")), preset("p2", preset_data("m2"))}, {0, 2}},
        {"BlankIdMatchedByMetaId", {preset(" ", preset_data("m1"))}, {preset("", preset_data("m1"))}, {0, 1}},
        {"SameIdInOneBatch", {}, {preset("p1", preset_data("a")), preset(" p1 ", preset_data("b"))}, {1, 1}},
        {"SameMetaIdDifferentIds", {}, {preset("p1", preset_data("m")), preset("p2", preset_data("m"))}, {2, 0}},
        {"NoDataOrTrailingText", {}, {preset("p1", std::nullopt), preset("p2", preset_data("m") + " x")}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh library; otherwise p1 from the first case would already be known
        // in later ones.
        open();
        ASSERT_TRUE(import_vault_presets(*controller, c.first).has_value());
        EXPECT_EQ(import_vault_presets(*controller, c.second), c.second_counts);
    }
}

TEST_F(ImportsTest, VaultPresetBecomesATone) {
    // The category name is trimmed and matched to the default Rock. The id keeps its spaces when
    // stored, although matching trims it. The amp category is worked out from the amp in the
    // payload.
    const auto counts = import_vault_presets(*controller, {preset(" p1 ", preset_data("m1", "EVH"), " rock ")});
    EXPECT_EQ(counts, (VaultImportCounts{1, 0}));
    ASSERT_EQ(status()->tones.size(), 1u);
    const UserTone& tone = status()->tones[0];
    EXPECT_EQ(tone.source_meta_id, " p1 ");  // as received
    EXPECT_EQ(tone.amp_dsp_id, "EVH");
    EXPECT_EQ(tone.amp_category, "highGain");
    ASSERT_EQ(status()->categories.size(), 1u);
    EXPECT_EQ(status()->categories[0].name, "Rock");
    EXPECT_EQ(tone.category_id, status()->categories[0].id);
}

TEST_F(ImportsTest, EmptyBatchesSaveNothing) {
    EXPECT_EQ(import_vault_presets(*controller, {}), (VaultImportCounts{0, 0}));
    // A batch whose presets are all skipped counts them but does not write or publish, just like
    // an empty one.
    EXPECT_EQ(import_vault_presets(*controller, {preset("p", std::nullopt)}), (VaultImportCounts{0, 1}));
    EXPECT_EQ(import_cloud_favorites(*controller, {}), 0u);
    EXPECT_EQ(store->save_calls, 0u);
    EXPECT_FALSE(published());
}

// A favourite with a fixed cloud time of 1234, which should reappear as the tone's cloud update
// time.
CloudFavoriteImport liked(std::string cloud_id, std::string meta_id, std::string category = "Blues") {
    return CloudFavoriteImport{1234.0, "Liked", testing::tone_with_amp("Twin", std::move(meta_id)),
                               std::move(cloud_id), std::move(category), true};
}

TEST_F(ImportsTest, CloudFavoritesSkipKnownCloudAndMetaIds) {
    auto local = controller->save_tone("Mine", testing::tone_with_amp("Twin", "local-meta"), "");
    ASSERT_TRUE(local.has_value());
    CloudToneSave saved{"Saved", testing::tone_with_amp("Twin"), "c-saved", std::nullopt, "", false};
    ASSERT_TRUE(controller->save_cloud_tone(saved).has_value());
    // " c1 " is added with its id trimmed and c7 is added because an empty meta id matches
    // nothing. The rest are skipped: c1 repeats, c-saved is held already, local-meta belongs to
    // the local tone, the blank cloud id is unusable, and m1 was taken by the first entry of this
    // batch.
    const auto added = import_cloud_favorites(
        *controller, {liked(" c1 ", "m1"), liked("c1", "m2"), liked("c-saved", "m3"), liked("c4", "local-meta"),
                      liked(" ", "m5"), liked("c6", "m1"), liked("c7", "")});
    EXPECT_EQ(added, 2u);
    std::vector<std::string> cloud_ids;
    for (const UserTone& tone : store->stored.tones) {
        if (tone.cloud_id) cloud_ids.push_back(*tone.cloud_id);
    }
    EXPECT_EQ(cloud_ids, (std::vector<std::string>{"c-saved", "c1", "c7"}));
    // Index 2 is the first import, after the local and the saved cloud tone. Its source meta id
    // stays empty, so the match on m1 above comes from the payload's meta id.
    const UserTone& first = store->stored.tones[2];
    EXPECT_TRUE(first.is_favorited);
    EXPECT_EQ(first.cloud_updated_at, 1234.0);
    EXPECT_EQ(first.last_toneharbor_action_at, clock->now());
    EXPECT_EQ(first.source_meta_id, "");
    EXPECT_TRUE(first.category_id.has_value());
}

TEST_F(ImportsTest, FailedSaveUndoesTheWholeBatch) {
    store->failure = "disk full (os error 28)";
    // The named category would be new, so the undo has to cover it as well as the tone.
    EXPECT_EQ(import_vault_presets(*controller, {preset("p1", preset_data("m1"), "New")}).error(),
              "disk full (os error 28)");
    EXPECT_EQ(import_cloud_favorites(*controller, {liked("c1", "m1")}).error(), "disk full (os error 28)");
    EXPECT_TRUE(status()->tones.empty());
    EXPECT_TRUE(status()->categories.empty());
    EXPECT_EQ(status()->last_error, "disk full (os error 28)");
}

TEST_F(ImportsTest, MigrationFavoritesLikedTonesThenBackfills) {
    for (const char* id : {"c1", "c2", "c3"}) {
        // c2 starts out as a favourite, so the migration has one liked tone to change and one to
        // leave alone.
        CloudToneSave tone{id, testing::tone_with_amp("Twin"), id, std::nullopt, "", std::string(id) == "c2"};
        ASSERT_TRUE(controller->save_cloud_tone(tone).has_value());
    }
    const double before = clock->now();
    clock->set(before + 10);
    // Clearing the count drops the saves made during set-up. The two expected afterwards are one
    // for marking favourites and one for the backfill.
    store->save_calls = 0;
    ASSERT_TRUE(migrate_cloud_favorites(*controller, {"c1", "c2"}, {{"c3", "Metal"}}).has_value());
    EXPECT_EQ(store->save_calls, 2u);
    const auto& tones = store->stored.tones;
    EXPECT_TRUE(tones[0].is_favorited);
    EXPECT_EQ(tones[0].updated_at, before + 10);
    EXPECT_EQ(tones[1].updated_at, before);  // already a favourite: untouched
    EXPECT_FALSE(tones[2].is_favorited);
    ASSERT_TRUE(tones[2].category_id.has_value());
    EXPECT_EQ(store->stored.categories.back().name, "Metal");
}

TEST_F(ImportsTest, MigrationWithNothingLikedSavesOnce) {
    ASSERT_TRUE(migrate_cloud_favorites(*controller, {"nothing"}, {}).has_value());
    // No tone has the liked id, so the favourites step writes nothing; the remaining save is the
    // backfill's, which happens even with an empty map.
    EXPECT_EQ(store->save_calls, 1u);
}

}  // namespace
}  // namespace brindmoor::library
