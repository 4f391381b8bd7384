/*
 * Drives the library controller's tone operations through a fixture with a settable clock and a
 * store that counts saves. A test sets the time, calls an operation, then looks at the returned
 * tone, the stored library and what was published. Together they fix which calls save and publish
 * even when nothing matched, and which leave both alone. Stored tones keep their own order, while
 * the published list is sorted.
 */
#include "library_controller_fixture.hpp"

namespace brindmoor::library {
namespace {

using testing::LibraryControllerTest;
using testing::tone_with_amp;

TEST_F(LibraryControllerTest, SaveToneAppendsANewTone) {
    clock->set(50);
    auto first = controller->save_tone("Same", tone_with_amp("Plexi", "meta"), "src");
    auto second = controller->save_tone("Same", tone_with_amp("Plexi"), "");
    ASSERT_TRUE(first && second);
    // Equal names are no conflict: each save makes a separate tone with its own id.
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->amp_dsp_id, "Plexi");
    EXPECT_EQ(first->amp_category, "crunch");
    EXPECT_EQ(first->source_meta_id, "src");
    EXPECT_EQ(first->created_at, 50);
    EXPECT_EQ(store->stored.tones.size(), 2u);
    EXPECT_EQ(store->stored.tones[0], *first);
}

// An update takes the new name and payload but holds on to the payload's old meta id and the
// creation time. The amp category changes only if the new amp is a known one.
TEST_F(LibraryControllerTest, UpdateToneKeepsMetaIdAndUnknownAmpCategory) {
    auto tone = controller->save_tone("Old", tone_with_amp("Bogner", "keep-me"), "");
    clock->set(2000);
    auto payload = tone_with_amp("NotAnAmp", "other");
    payload.bpm = 90;
    auto updated = controller->update_tone(tone->id, "New", payload);
    ASSERT_TRUE(updated && *updated);
    const UserTone& after = **updated;
    EXPECT_EQ(after.name, "New");
    EXPECT_EQ(after.payload.meta.id, "keep-me");
    EXPECT_EQ(after.payload.bpm, 90);
    EXPECT_EQ(after.amp_dsp_id, "NotAnAmp");
    // NotAnAmp has no category, so the one from Bogner stays. The "clean" fallback for new tones
    // does not apply to updates.
    EXPECT_EQ(after.amp_category, "highGain");
    EXPECT_EQ(after.updated_at, 2000);
    EXPECT_EQ(after.created_at, tone->created_at);
    EXPECT_EQ(store->stored.tones[0], after);

    // With no amp slot the amp id becomes empty, yet the category still stays highGain until a
    // known amp such as Acoustic replaces it.
    durud::DurudTonePayload short_chain;
    auto emptied = controller->update_tone(tone->id, "New", short_chain);
    EXPECT_EQ((*emptied)->amp_dsp_id, "");
    EXPECT_EQ((*emptied)->amp_category, "highGain");
    auto acoustic = controller->update_tone(tone->id, "New", tone_with_amp("Acoustic"));
    EXPECT_EQ((*acoustic)->amp_category, "acoustic");
}

TEST_F(LibraryControllerTest, UpdateOfAnUnknownIdSavesNothing) {
    auto updated = controller->update_tone("ghost", "x", {});
    // An unknown id is not an error: the call succeeds with an empty optional inside. Unlike
    // deleting or favouriting with unknown ids, it neither saves nor publishes.
    ASSERT_TRUE(updated.has_value());
    EXPECT_FALSE(updated->has_value());
    EXPECT_EQ(store->save_calls, 0u);
    EXPECT_FALSE(published());
}

TEST_F(LibraryControllerTest, SaveCloudToneReusesTheTrimmedCloudId) {
    CloudToneSave request{"Cloud", tone_with_amp("EVH"), "abc", 33.0, "rock", true};
    clock->set(70);
    auto first = controller->save_cloud_tone(request);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->cloud_id, "abc");
    EXPECT_EQ(first->cloud_updated_at, 33.0);
    EXPECT_EQ(first->last_toneharbor_action_at, 70);
    EXPECT_TRUE(first->is_favorited);
    EXPECT_EQ(first->source_meta_id, "");
    ASSERT_EQ(status()->categories.size(), 1u);
    // The request said "rock"; the new category takes its spelling, icon and color from the
    // default template and its time from the clock.
    EXPECT_EQ(status()->categories[0],
              (ToneCategory{*first->category_id, "Rock", "guitars.fill", "red", 70}));

    // Called for its effect on later checks: the first save's publication is taken here, so the
    // check at the end concerns the second save alone.
    published();
    const auto saves = store->save_calls;
    CloudToneSave again{"Other name", {}, "  abc ", std::nullopt, "Metal", false};
    auto second = controller->save_cloud_tone(again);
    ASSERT_TRUE(second.has_value());
    // "  abc " trims to "abc", which is already stored, so the existing tone comes back as it was.
    // The other name, category and favourite flag in the request are ignored, and Metal is not
    // created.
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(store->save_calls, saves);
    EXPECT_FALSE(published());
}

TEST_F(LibraryControllerTest, SaveCloudToneWithABlankIdAlwaysAdds) {
    CloudToneSave request{"Cloud", {}, "  ", std::nullopt, "  ", false};
    auto first = controller->save_cloud_tone(request);
    auto second = controller->save_cloud_tone(request);
    ASSERT_TRUE(first && second);
    // The blank id is stored as an empty string, not as an unset value, and it does not match the
    // earlier blank one. That is why the same request twice gives two tones.
    EXPECT_EQ(first->cloud_id, "");
    EXPECT_EQ(first->category_id, std::nullopt);
    EXPECT_EQ(status()->tones.size(), 2u);
    EXPECT_TRUE(status()->categories.empty());
}

TEST_F(LibraryControllerTest, SaveCloudToneFindsTheCategoryItCreatedInAnyCase) {
    auto first = controller->save_cloud_tone({"A", {}, "1", std::nullopt, "METAL", false});
    auto second = controller->save_cloud_tone({"B", {}, "2", std::nullopt, "metal", false});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->category_id, second->category_id);
    ASSERT_EQ(status()->categories.size(), 1u);
    // The name comes from the template, not from "METAL" in the request; the second request then
    // finds this category by its lower-cased name.
    EXPECT_EQ(status()->categories[0].name, "Metal");
    EXPECT_EQ(status()->categories[0].icon_name, "bolt.fill");
}

TEST_F(LibraryControllerTest, RenameMovesOnlyNameAndUpdateTime) {
    auto tone = saved("Old");
    clock->set(3000);
    ASSERT_TRUE(controller->rename_tone(tone.id, "  New  ").has_value());
    // Renaming stores the text as given, with its spaces; trimming applies to cloud ids and
    // category names, not to tone names.
    EXPECT_EQ(store->stored.tones[0].name, "  New  ");
    EXPECT_EQ(store->stored.tones[0].updated_at, 3000);
    EXPECT_EQ(store->stored.tones[0].created_at, tone.created_at);
}

TEST_F(LibraryControllerTest, DeleteRemovesListedTonesAndKeepsOrder) {
    auto a = saved("A");
    auto b = saved("B");
    auto c = saved("C");
    ASSERT_TRUE(controller->add_recent(RecentTone{"A", {}, std::nullopt, a.id}).has_value());
    // The unknown id is skipped and does not stop the deletion of "B".
    const std::vector<std::string> ids{b.id, "ghost"};
    ASSERT_TRUE(controller->delete_tones(ids).has_value());
    ASSERT_EQ(store->stored.tones.size(), 2u);
    EXPECT_EQ(store->stored.tones[0].id, a.id);
    EXPECT_EQ(store->stored.tones[1].id, c.id);
    const std::vector<std::string> first{a.id};
    ASSERT_TRUE(controller->delete_tones(first).has_value());
    EXPECT_EQ(status()->recents.size(), 1u);  // recents keep a deleted tone

    published();
    const auto saves = store->save_calls;
    // An empty list deletes nothing but still counts as a change: it saves once and publishes.
    ASSERT_TRUE(controller->delete_tones({}).has_value());
    EXPECT_EQ(store->save_calls, saves + 1);
    EXPECT_TRUE(published());
}

TEST_F(LibraryControllerTest, DuplicateMakesFreshCopiesInListOrder) {
    auto source = controller->save_tone("Riff", tone_with_amp("Plexi", "m1"), "src");
    // The category, the favourite flag and the new amp are set before copying, so the checks below
    // can tell carried fields from reset ones.
    ASSERT_TRUE(controller->assign_category(std::vector<std::string>{source->id}, "cat").has_value());
    ASSERT_TRUE(controller->set_favorited(std::vector<std::string>{source->id}, true).has_value());
    // The stored category survives an unknown amp; a copy derives its own.
    ASSERT_TRUE(controller->update_tone(source->id, "Riff", tone_with_amp("Mystery")).has_value());
    clock->set(4000);
    const std::vector<std::string> ids{source->id, "ghost", source->id};
    auto copies = controller->duplicate_tones(ids);
    ASSERT_TRUE(copies.has_value());
    // An id listed twice is copied twice and the unknown one is skipped, so three ids give two
    // copies and, with the source, three stored tones.
    ASSERT_EQ(copies->size(), 2u);
    const UserTone& copy = (*copies)[0];
    EXPECT_NE(copy.id, (*copies)[1].id);
    EXPECT_EQ(copy.name, "Riff Copy");
    EXPECT_EQ(copy.payload.meta.id, "m1");
    EXPECT_EQ(copy.amp_dsp_id, "Mystery");
    // The source still says crunch from Plexi. A copy is derived anew from Mystery, which is no
    // known amp, so it falls back to clean.
    EXPECT_EQ(copy.amp_category, "clean");
    EXPECT_EQ(copy.source_meta_id, "src");
    EXPECT_EQ(copy.category_id, "cat");
    EXPECT_FALSE(copy.is_favorited);
    EXPECT_EQ(copy.created_at, 4000);
    EXPECT_EQ(store->stored.tones.size(), 3u);

    auto copy_of_copy = controller->duplicate_tones(std::vector<std::string>{copy.id});
    // The suffix is simply added again; no number is counted up.
    EXPECT_EQ((*copy_of_copy)[0].name, "Riff Copy Copy");
    const auto saves = store->save_calls;
    auto none = controller->duplicate_tones(std::vector<std::string>{"ghost"});
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    // Nothing was copied, yet the call still saves once.
    EXPECT_EQ(store->save_calls, saves + 1);
}

TEST_F(LibraryControllerTest, DuplicateUnderDateAddedListsTheCopyFirst) {
    auto source = saved("Src");
    ASSERT_TRUE(controller->set_sort(LibrarySort::dateAdded).has_value());
    clock->set(5000);
    auto copies = controller->duplicate_tones(std::vector<std::string>{source.id});
    // Newest comes first under this order, and the copy's creation time is the moment of copying,
    // not the source's.
    EXPECT_EQ(published_tone_ids(), (std::vector<std::string>{(*copies)[0].id, source.id}));
}

TEST_F(LibraryControllerTest, FavouritingMovesUpdateTimeEvenWhenUnchanged) {
    auto a = saved("A");
    clock->set(1001);
    auto b = saved("B");
    EXPECT_EQ(published_tone_ids(), (std::vector<std::string>{b.id, a.id}));
    clock->set(1002);
    // The flag was already false and the id is repeated; the update time moves to 1002 all the
    // same, which lifts "A" above "B" in the published list. In the store "A" stays at index 0.
    ASSERT_TRUE(controller->set_favorited(std::vector<std::string>{a.id, a.id}, false).has_value());
    EXPECT_EQ(store->stored.tones[0].updated_at, 1002);
    EXPECT_EQ(published_tone_ids(), (std::vector<std::string>{a.id, b.id}));

    published();
    const auto saves = store->save_calls;
    ASSERT_TRUE(controller->set_favorited(std::vector<std::string>{"ghost"}, true).has_value());
    EXPECT_EQ(store->save_calls, saves + 1);
    EXPECT_TRUE(published());
}

}  // namespace
}  // namespace brindmoor::library
