/*
 * Drives the library controller through creating, editing, deleting, assigning, seeding,
 * backfilling and filtering categories. Effects are checked in the document held by `store` and in
 * the published status. The stored document keeps insertion order while the status is sorted, so
 * the same index can mean different items in the two. Save counts and the published flag separate
 * operations that write on every call from those that stop when nothing changes. The fixture's
 * clock is set by hand, which makes unwanted time stamps visible.
 */
#include "library_controller_fixture.hpp"

namespace brindmoor::library {
namespace {

using testing::LibraryControllerTest;

std::vector<std::string> category_names(const LibraryStatus& status) {
    std::vector<std::string> names;
    for (const auto& c : status.categories) names.push_back(c.name);
    return names;
}

// The fixed update time of 9 serves as a marker: an operation that must leave times alone has to
// leave this value in place.
UserTone cloud_tone(std::string id, std::optional<std::string> cloud_id,
                    std::optional<std::string> category = {}) {
    UserTone tone;
    tone.id = std::move(id);
    tone.cloud_id = std::move(cloud_id);
    tone.category_id = std::move(category);
    tone.updated_at = 9;
    return tone;
}

TEST_F(LibraryControllerTest, CreateCategoryStoresTextsVerbatim) {
    clock->set(10);
    auto created = controller->create_category(" Rock ", "", "any");
    // Names are neither trimmed nor required to be unique, so the same call makes a second
    // category with its own id.
    auto again = controller->create_category(" Rock ", "", "any");
    ASSERT_TRUE(created && again);
    EXPECT_EQ(*created, (ToneCategory{"id-1", " Rock ", "", "any", 10}));
    EXPECT_NE(again->id, created->id);
    EXPECT_EQ(status()->categories[0], *created);
    EXPECT_EQ(store->stored.categories.size(), 2u);
}

TEST_F(LibraryControllerTest, UpdateCategoryKeepsPlaceTimeAndTones) {
    auto first = controller->create_category("B", "i", "c");
    auto second = controller->create_category("A", "i", "c");
    auto tone = saved("T");
    // Assigning stamps the tone, so its time is read after this call; otherwise the later
    // comparison would fail for the wrong reason.
    ASSERT_TRUE(controller->assign_category(std::vector<std::string>{tone.id}, first->id).has_value());
    const double tone_time = store->stored.tones[0].updated_at;
    // A clock far ahead would show up in the creation time or the tone's time if the update wrote
    // either.
    clock->set(9999);
    ASSERT_TRUE(controller->update_category(first->id, "Z", "star", "red").has_value());
    // The renamed category stays at index 0 although Z sorts after A, because the stored order
    // follows creation.
    EXPECT_EQ(store->stored.categories[0], (ToneCategory{first->id, "Z", "star", "red", first->created_at}));
    EXPECT_EQ(store->stored.categories[1], *second);
    EXPECT_EQ(store->stored.tones[0].updated_at, tone_time);
}

TEST_F(LibraryControllerTest, DeleteCategoryClearsToneReferencesWithoutTouchingTimes) {
    auto category = controller->create_category("Rock", "", "");
    auto tone = saved("T");
    // No category has this id. Assignment accepts it anyway, which sets up a tone whose reference
    // points nowhere.
    ASSERT_TRUE(controller->assign_category(std::vector<std::string>{tone.id}, "dangling").has_value());
    const double tone_time = store->stored.tones[0].updated_at;
    // Deleting an unknown id succeeds and still clears the tones that refer to it. The existing
    // category stays, as the count of 1 below shows.
    ASSERT_TRUE(controller->delete_category("dangling").has_value());
    EXPECT_EQ(store->stored.tones[0].category_id, std::nullopt);
    EXPECT_EQ(store->stored.tones[0].updated_at, tone_time);
    EXPECT_EQ(store->stored.categories.size(), 1u);
    ASSERT_TRUE(controller->delete_category(category->id).has_value());
    EXPECT_TRUE(store->stored.categories.empty());
}

TEST_F(LibraryControllerTest, AssignCategoryStampsEveryListedToneOnce) {
    auto a = saved("A");
    auto b = saved("B");
    clock->set(8000);
    // The list repeats one tone and names one that does not exist. Neither is an error: the repeat
    // has no further effect and the unknown id is passed over.
    const std::vector<std::string> ids{a.id, b.id, a.id, "ghost"};
    ASSERT_TRUE(controller->assign_category(ids, "no-such-category").has_value());
    for (const auto& tone : store->stored.tones) {
        EXPECT_EQ(tone.category_id, "no-such-category");
        EXPECT_EQ(tone.updated_at, 8000);
    }
    // An empty optional removes the category from the tone.
    ASSERT_TRUE(controller->assign_category(std::vector<std::string>{a.id}, std::nullopt).has_value());
    EXPECT_EQ(store->stored.tones[0].category_id, std::nullopt);

    const auto saves = store->save_calls;
    // An empty list still costs one save; the controller does not skip the write when there is
    // nothing to assign.
    ASSERT_TRUE(controller->assign_category({}, "x").has_value());
    EXPECT_EQ(store->save_calls, saves + 1);
}

TEST_F(LibraryControllerTest, SetSortReordersTheStatusButNotTheFile) {
    clock->set(1);
    auto b = saved("banana");
    clock->set(2);
    auto a = saved("Apple");
    ASSERT_TRUE(controller->set_sort(LibrarySort::name).has_value());
    EXPECT_EQ(published_tone_ids(), (std::vector<std::string>{a.id, b.id}));
    // Sorting affects the published order; the stored tones stay in the order they were saved,
    // banana first.
    EXPECT_EQ(store->stored.tones[0].id, b.id);
    EXPECT_EQ(store->stored.sort, LibrarySort::name);
    const auto saves = store->save_calls;
    // Choosing the sort already in force is not treated as a no-op and saves again.
    ASSERT_TRUE(controller->set_sort(LibrarySort::name).has_value());
    EXPECT_EQ(store->save_calls, saves + 1);
}

TEST_F(LibraryControllerTest, SeedingAddsTheDefaultsOnceWithOneTime) {
    // One clock value is expected on every default, so the seven categories share a creation time.
    clock->set(123.5);
    ASSERT_TRUE(controller->seed_default_categories().has_value());
    std::vector<std::string> stored_names;
    for (const auto& c : store->stored.categories) {
        stored_names.push_back(c.name);
        EXPECT_EQ(c.created_at, 123.5);
    }
    EXPECT_EQ(stored_names,
              (std::vector<std::string>{"Pop", "Blues", "Rock", "Metal", "Alternative", "Bass", "Acoustic"}));
    // Ids are handed out in the order of the default list, id-1 for Pop to id-7 for Acoustic,
    // while the status below shows the same categories by name.
    EXPECT_EQ(store->stored.categories[0].id, "id-1");
    EXPECT_EQ(store->stored.categories[6].id, "id-7");
    EXPECT_EQ(category_names(*status()),
              (std::vector<std::string>{"Acoustic", "Alternative", "Bass", "Blues", "Metal", "Pop", "Rock"}));

    // Reading the flag clears it. This call discards the first seeding's publication, so the check
    // below sees just the second seeding.
    published();
    const auto saves = store->save_calls;
    ASSERT_TRUE(controller->seed_default_categories().has_value());
    EXPECT_EQ(store->save_calls, saves);
    EXPECT_FALSE(published());

    // Deleting every category does not bring the defaults back.
    const auto seeded = store->stored.categories;
    for (const auto& c : seeded) ASSERT_TRUE(controller->delete_category(c.id).has_value());
    // The stored flag, not the number of categories, decides whether seeding runs, so an emptied
    // library stays empty.
    ASSERT_TRUE(controller->seed_default_categories().has_value());
    EXPECT_TRUE(store->stored.categories.empty());
}

TEST_F(LibraryControllerTest, SeedingALibraryWithCategoriesOnlySetsTheFlag) {
    LibraryDocument document;
    document.categories.push_back(ToneCategory{"mine", "Mine", "", "", 0});
    open(document);
    // Any existing category keeps the defaults out, but the flag is still set and saved, so later
    // calls have nothing to do.
    ASSERT_TRUE(controller->seed_default_categories().has_value());
    EXPECT_EQ(store->stored.categories.size(), 1u);
    EXPECT_TRUE(store->stored.seeded_default_categories);
    EXPECT_EQ(store->save_calls, 1u);
}

TEST_F(LibraryControllerTest, AddingMissingDefaultsBringsBackOnlyTheMissingOnes) {
    // A seeded library whose user kept "rock" (another spelling), renamed one default and deleted the rest.
    LibraryDocument document;
    document.seeded_default_categories = true;
    document.categories = {ToneCategory{"mine", "rock", "star", "green", 1},
                           ToneCategory{"renamed", "Slow Blues", "music.note", "blue", 1}};
    open(document);
    clock->set(700);
    // Names are compared without regard to case, so "rock" stands in for Rock. "Slow Blues" is a
    // different name, so Blues returns beside it. Two kept plus six added gives eight, with the
    // added ones at the end in default order.
    ASSERT_TRUE(controller->add_missing_default_categories().has_value());
    std::vector<std::string> stored_names;
    for (const auto& c : store->stored.categories) stored_names.push_back(c.name);
    EXPECT_EQ(stored_names, (std::vector<std::string>{"rock", "Slow Blues", "Pop", "Blues", "Metal",
                                                      "Alternative", "Bass", "Acoustic"}));
    EXPECT_EQ(store->stored.categories[0], document.categories[0]);
    // Pop took id-1, so Blues has id-2: a default that is already present uses up no id.
    EXPECT_EQ(store->stored.categories[3], (ToneCategory{"id-2", "Blues", "music.note", "blue", 700}));
    EXPECT_TRUE(published());

    // Nothing missing: nothing saved or published.
    const auto saves = store->save_calls;
    ASSERT_TRUE(controller->add_missing_default_categories().has_value());
    EXPECT_EQ(store->save_calls, saves);
    EXPECT_FALSE(published());

    // Start-up's seeding stays once-only after the user deleted every category.
    for (const auto& c : std::vector(store->stored.categories))
        ASSERT_TRUE(controller->delete_category(c.id).has_value());
    // Seeding respects its flag and adds nothing, whereas the explicit request below ignores the
    // flag and restores the seven defaults.
    ASSERT_TRUE(controller->seed_default_categories().has_value());
    EXPECT_TRUE(store->stored.categories.empty());
    ASSERT_TRUE(controller->add_missing_default_categories().has_value());
    EXPECT_EQ(store->stored.categories.size(), 7u);
}

TEST_F(LibraryControllerTest, AddingMissingDefaultsOverAFailingStoreChangesNothing) {
    // While this text is set, saves fail with it. The controller must return it, keep it as the
    // last error and drop the categories it had prepared.
    store->failure = "The library could not be saved.";
    EXPECT_EQ(controller->add_missing_default_categories(),
              LibraryResult<void>(std::unexpected("The library could not be saved.")));
    EXPECT_TRUE(status()->categories.empty());
    EXPECT_EQ(status()->last_error, "The library could not be saved.");
}

TEST_F(LibraryControllerTest, BackfillGivesUncategorizedCloudTonesACategory) {
    LibraryDocument document;
    // t1, t2 and t8 get a category. t3 already has one, t4 has no cloud id, t5's id is blank, t6
    // maps to a blank name and t7 is not in the map.
    document.tones = {cloud_tone("t1", "c1"),         cloud_tone("t2", " c2 "),
                      cloud_tone("t3", "c3", "keep"), cloud_tone("t4", std::nullopt),
                      cloud_tone("t5", "  "),         cloud_tone("t6", "c6"),
                      cloud_tone("t7", "not-in-map"), cloud_tone("t8", "C1")};
    open(document);
    clock->set(600);
    // Cloud ids are trimmed before lookup but keep their case, so "C1" and "c1" are separate
    // entries. The empty key must not match t5's blank id. Names are trimmed and compared without
    // case, so "rock" and "  Rock " lead to one category.
    const BackfillMap names{{"c1", "rock"}, {"c2", "  Rock "}, {"c3", "Metal"},
                            {"c6", "  "},   {"", "Pop"},       {"C1", "Dream Pop"}};
    auto count = controller->backfill_categories(names);
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(*count, 3u);
    const auto& tones = store->stored.tones;
    ASSERT_EQ(store->stored.categories.size(), 2u);
    // A name that matches a default takes the default's spelling, icon and colour; "Dream Pop"
    // matches none and gets the generic folder in gray.
    EXPECT_EQ(store->stored.categories[0], (ToneCategory{"id-1", "Rock", "guitars.fill", "red", 600}));
    EXPECT_EQ(store->stored.categories[1], (ToneCategory{"id-2", "Dream Pop", "folder.fill", "gray", 600}));
    EXPECT_EQ(tones[0].category_id, "id-1");
    EXPECT_EQ(tones[1].category_id, "id-1");
    EXPECT_EQ(tones[2].category_id, "keep");
    EXPECT_EQ(tones[3].category_id, std::nullopt);
    EXPECT_EQ(tones[4].category_id, std::nullopt);
    EXPECT_EQ(tones[5].category_id, std::nullopt);
    EXPECT_EQ(tones[6].category_id, std::nullopt);
    EXPECT_EQ(tones[7].category_id, "id-2");
    // Backfilling is not a user edit, so update times stay at 9 even on the tones that received a
    // category.
    for (const auto& tone : tones) EXPECT_EQ(tone.updated_at, 9);
}

TEST_F(LibraryControllerTest, BackfillThatAssignsNothingStillSaves) {
    auto count = controller->backfill_categories({});
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(*count, 0u);
    // Unlike repeated seeding, a backfill that assigns nothing still saves and publishes.
    EXPECT_EQ(store->save_calls, 1u);
    EXPECT_TRUE(published());
}

TEST_F(LibraryControllerTest, TonesMatchingFiltersInThePublishedOrder) {
    LibraryDocument document;
    document.tones = {cloud_tone("a", {}, "c1"), cloud_tone("b", {}), cloud_tone("c", {}, "c1"),
                      cloud_tone("d", {}, "gone")};
    // Tone c becomes the newest and moves to the front. The others tie at 9 and keep their
    // document order, giving c, a, b, d.
    document.tones.edit(2).updated_at = 50;
    open(document);
    auto ids_of = [](const LibraryResult<std::vector<UserTone>>& tones) {
        std::vector<std::string> ids;
        for (const auto& t : *tones) ids.push_back(t.id);
        return ids;
    };
    EXPECT_EQ(ids_of(controller->tones_matching(AllTones{})), published_tone_ids());
    EXPECT_EQ(ids_of(controller->tones_matching(AllTones{})), (std::vector<std::string>{"c", "a", "b", "d"}));
    // Tone d refers to a category that does not exist, yet it does not count as uncategorized: the
    // filter looks for an absent id, not an unresolved one.
    EXPECT_EQ(ids_of(controller->tones_matching(UncategorizedTones{})), (std::vector<std::string>{"b"}));
    EXPECT_EQ(ids_of(controller->tones_matching(TonesInCategory{"c1"})),
              (std::vector<std::string>{"c", "a"}));
    // Category ids are compared with case, so C1 finds nothing for c1.
    EXPECT_TRUE(ids_of(controller->tones_matching(TonesInCategory{"C1"})).empty());
    EXPECT_EQ(store->save_calls, 0u);
    EXPECT_FALSE(published());
}

}  // namespace
}  // namespace brindmoor::library
