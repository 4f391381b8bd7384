/*
 * Tests the controller's commit cycle through its public calls: a change is made to the state,
 * saved to the store and published as a new status. Failures are switched on by setting the
 * store's failure text, after which the tests compare the status, the stored document and the
 * number of saves. Further tests cover recents, which bypass the store, an operation that throws,
 * and commits from several threads.
 */
#include <stdexcept>
#include <thread>

#include "library_controller_fixture.hpp"

namespace brindmoor::library {
namespace {

using testing::LibraryControllerTest;

TEST_F(LibraryControllerTest, FirstStatusHoldsTheLoadedLibrary) {
    LibraryDocument stored;
    UserTone old_tone;
    old_tone.id = "old";
    old_tone.updated_at = 1;
    UserTone new_tone;
    new_tone.id = "new";
    new_tone.updated_at = 2;
    // Stored oldest first, so the expected order new, old (updated_at 2 before 1) can only come
    // from sorting at load.
    stored.tones = {old_tone, new_tone};
    stored.categories.push_back(ToneCategory{"c", "Rock", "", "", 0});
    stored.sort = LibrarySort::lastUpdated;
    open(stored);
    EXPECT_EQ(published_tone_ids(), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(status()->categories.size(), 1u);
    EXPECT_TRUE(status()->recents.empty());
    EXPECT_EQ(status()->last_error, std::nullopt);
    // Opening a library reads it and writes nothing back.
    EXPECT_EQ(store->save_calls, 0u);
}

TEST_F(LibraryControllerTest, EmptyLibraryPublishesEmptyLists) {
    EXPECT_EQ(*status(), LibraryStatus{});
}

TEST_F(LibraryControllerTest, FailedSaveRollsBackAndPublishesTheError) {
    saved("Keep");
    // A copy of the document as last saved, to compare with the store once saving works again.
    const auto before = store->stored;
    const auto status_before = status();
    store->failure = "No space left on device (os error 28)";

    auto sorted = controller->set_sort(LibrarySort::name);
    ASSERT_FALSE(sorted.has_value());
    EXPECT_EQ(sorted.error(), "No space left on device (os error 28)");
    EXPECT_EQ(status()->sort, LibrarySort::lastUpdated);
    // A failed save still publishes: the sort and tones are the old ones, but the error text is
    // new.
    EXPECT_EQ(status()->last_error, "No space left on device (os error 28)");
    EXPECT_EQ(status()->tones, status_before->tones);

    auto added = controller->save_tone("Lost", testing::tone_with_amp("Twin"), "");
    ASSERT_FALSE(added.has_value());
    // Only "Keep" is left; "Lost" was taken out again when its save failed.
    EXPECT_EQ(status()->tones.size(), 1u);

    // The state itself went back: the next successful save writes the old library.
    store->failure.reset();
    // Deleting no tones still commits, so this writes the controller's state as it is and clears
    // the error. A leftover of the failed sort or of "Lost" would show up in the stored document.
    ASSERT_TRUE(controller->delete_tones({}).has_value());
    EXPECT_EQ(store->stored, before);
    EXPECT_EQ(status()->last_error, std::nullopt);
}

TEST_F(LibraryControllerTest, PublishedStatusesAndSavesKeepTheTonesTheyWereGiven) {
    const UserTone tone = saved("Before");
    // Holding the pointer keeps this status alive while the rename publishes another one. A
    // controller that edited shared tones in place would change the name seen here too.
    const StatusPtr earlier = status();
    ASSERT_TRUE(controller->rename_tone(tone.id, "After").has_value());
    EXPECT_EQ(earlier->tones.front().name, "Before");
    EXPECT_EQ(status()->tones.front().name, "After");

    store->failure = "disk gone";
    ASSERT_FALSE(controller->set_favorited(std::vector<std::string>{tone.id}, true).has_value());
    // The rollback must undo the favourite flag without losing the earlier rename, which was saved
    // successfully.
    EXPECT_FALSE(status()->tones.front().is_favorited);
    EXPECT_FALSE(store->stored.tones.front().is_favorited);
    EXPECT_EQ(store->stored.tones.front().name, "After");
}

// Seeding sets a flag as well as adding categories, and both must roll back. If the flag stayed
// set after the failure, the second call could take the library for seeded and leave it without
// the seven categories.
TEST_F(LibraryControllerTest, FailedSeedingBringsBackTheFlagAndEmptyCategories) {
    store->failure = "disk gone";
    EXPECT_FALSE(controller->seed_default_categories().has_value());
    EXPECT_TRUE(status()->categories.empty());
    store->failure.reset();
    ASSERT_TRUE(controller->seed_default_categories().has_value());
    EXPECT_EQ(store->stored.categories.size(), 7u);
    EXPECT_TRUE(store->stored.seeded_default_categories);
}

// Saving this tone also creates the category "Shoegaze" in the same commit, so one failed save has
// to remove both.
TEST_F(LibraryControllerTest, FailedCloudSaveDropsTheCategoryItCreated) {
    store->failure = "disk gone";
    CloudToneSave request{"Cloud", testing::tone_with_amp("EVH"), "c1", std::nullopt, "Shoegaze", true};
    EXPECT_FALSE(controller->save_cloud_tone(request).has_value());
    EXPECT_TRUE(status()->tones.empty());
    EXPECT_TRUE(status()->categories.empty());
}

TEST_F(LibraryControllerTest, AddRecentClearsTheLastErrorWithoutSaving) {
    store->failure = "disk gone";
    (void)controller->set_sort(LibrarySort::name);
    ASSERT_TRUE(status()->last_error.has_value());
    // The store still fails at this point, so add_recent can succeed only by not saving. The
    // unchanged count confirms it.
    const auto saves = store->save_calls;
    ASSERT_TRUE(controller->add_recent(RecentTone{"Played", {}, std::nullopt, "u1"}).has_value());
    EXPECT_EQ(status()->last_error, std::nullopt);
    ASSERT_EQ(status()->recents.size(), 1u);
    EXPECT_EQ(status()->recents[0].name, "Played");
    EXPECT_EQ(store->save_calls, saves);
}

TEST_F(LibraryControllerTest, ChangeWithoutCommitPublishesNothingAndKeepsTheError) {
    store->failure = "disk gone";
    (void)controller->set_sort(LibrarySort::name);
    // The failed sort published its error, so that change is consumed here; otherwise the check
    // below would see it.
    published();
    ASSERT_TRUE(controller->rename_tone("nobody", "x").has_value());
    ASSERT_TRUE(controller->update_category("nothing", "a", "b", "c").has_value());
    auto updated = controller->update_tone("nobody", "x", {});
    ASSERT_TRUE(updated.has_value());
    // An unknown id is not an error: the call succeeds and holds an empty optional in place of a
    // tone.
    EXPECT_EQ(*updated, std::nullopt);
    EXPECT_FALSE(published());
    EXPECT_EQ(status()->last_error, "disk gone");
}

TEST_F(LibraryControllerTest, EveryCommitPublishes) {
    saved("One");
    EXPECT_TRUE(published());
    // lastUpdated is already the sort in force, so this shows that a commit publishes even when no
    // value differs.
    ASSERT_TRUE(controller->set_sort(LibrarySort::lastUpdated).has_value());
    EXPECT_TRUE(published());
}

TEST_F(LibraryControllerTest, RecentsAreNeverSavedAndStartEmptyAfterARestart) {
    ASSERT_TRUE(controller->add_recent(RecentTone{"Played", {}, "c", std::nullopt}).has_value());
    EXPECT_EQ(store->save_calls, 0u);
    saved("One");
    EXPECT_EQ(status()->recents.size(), 1u);
    // The argument is copied into open's parameter before the store is replaced, so the new
    // controller starts from what the old one saved.
    open(store->stored);
    EXPECT_TRUE(status()->recents.empty());
}

TEST_F(LibraryControllerTest, AnOperationThatThrowsBreaksTheLock) {
    saved("One");
    auto thrown = controller->with_lock([](LockedLibrary& library) -> LibraryResult<void> {
        // The state is already emptied when the exception leaves the operation, so it can no
        // longer be relied on. Instead of carrying on with it, the controller answers later calls
        // with the same error and saves nothing more.
        library.state().tones = {};
        throw std::runtime_error("boom");
    });
    ASSERT_FALSE(thrown.has_value());
    const auto saves = store->save_calls;
    auto later = controller->save_tone("Two", {}, "");
    ASSERT_FALSE(later.has_value());
    EXPECT_EQ(later.error(), thrown.error());
    // Recents need no save, yet they are refused as well, because they go through the same lock.
    EXPECT_FALSE(controller->add_recent(RecentTone{}).has_value());
    EXPECT_EQ(store->save_calls, saves);
}

// Four threads save 25 tones each, so 100 must be present in both the last status and the store. A
// lost update, or an older status published over a newer one, would leave fewer.
TEST_F(LibraryControllerTest, StatusesFollowTheCommitsFromManyThreads) {
    constexpr int per_thread = 25;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([this, t] {
            for (int i = 0; i < per_thread; ++i) {
                (void)controller->save_tone("T" + std::to_string(t), {}, "");
                (void)controller->current_status();
            }
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(status()->tones.size(), 4u * per_thread);
    EXPECT_EQ(store->stored.tones.size(), 4u * per_thread);
}

}  // namespace
}  // namespace brindmoor::library
