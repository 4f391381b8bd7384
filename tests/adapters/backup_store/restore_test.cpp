/*
 * Builds backup documents as text, writes them to files and restores them over a library that
 * already has content. The checks read the returned summary or error, the controller's status and
 * the in-memory store, because a restore must change both or neither. The last test settles which
 * paths may be read at all.
 */
#include "library/restore.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "backup_fixture.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::adapters::testing {
namespace {

constexpr std::string_view unreadable = "Couldn't restore that backup.";

class RestoreTest : public BackupTest {
  protected:
    // These tests write files into the backups folder before a backup has been made, so it must
    // exist from the start.
    RestoreTest() { std::filesystem::create_directories(dir()); }

    library::LibraryResult<library::RestoreSummary> restore(const std::filesystem::path& path) {
        return library::restore_backup(*controller, backups, path.string());
    }

    // The arguments are pasted in as raw JSON without escaping, so a test can pass a whole array,
    // another version number or deliberately broken text.
    std::string document_text(const std::string& tones, const std::string& categories = "[]",
                              const std::string& version = "1") {
        return R"({"version":)" + version + R"(,"exportedAt":"2025-03-09T17:04:31Z","categories":)" +
               categories + R"(,"tones":)" + tones + "}";
    }

    // Yields a complete tone in which the id and the creation time can vary. A created_at that is
    // not a time makes an otherwise valid document fail.
    std::string tone_text(const std::string& id, const std::string& created_at = "2025-03-09T17:04:31Z") {
        return R"({"id":")" + id + R"(","name":"N","ampDspId":"Twin","isFavorited":true,"createdAt":")" +
               created_at +
               R"(","updatedAt":"2025-03-09T17:04:31Z","payload":{"bpm":null,"loudness":null,"extraGain":null,"sigpath":[],"meta":{"name":"","icon":"","description":"","version":"","id":""}}})";
    }
};

TEST_F(RestoreTest, ReplacesTonesAndCategoriesAndKeepsTheRest) {
    library::LibraryDocument before;
    // Sort order and the seeded flag are not in the backup document, so they must come through the
    // restore with these values, while the old category must go.
    before.sort = library::LibrarySort::name;
    before.seeded_default_categories = true;
    before.categories.push_back(library::ToneCategory{"old", "Old", "i", "red", 1.0});
    open(before);
    add_tone("Old tone");
    // The recent entry points to an id that no tone has. A restore must keep it as it is and not
    // tidy it away.
    ASSERT_TRUE(controller->add_recent(library::RecentTone{"Played", {}, std::nullopt, "gone"}).has_value());
    write_file(dir() / "b.json",
               document_text("[" + tone_text("t1") + "," + tone_text("t2") + "]",
                             R"([{"id":"c1","name":"Rock","iconName":"guitars.fill","colorKey":"red"}])"));
    // The document's categories carry no creation time, so a restored one takes the clock's
    // current time, 9000.0.
    clock->set(9000.0);
    const auto summary = restore(dir() / "b.json");
    ASSERT_TRUE(summary.has_value()) << summary.error();
    EXPECT_EQ(*summary, (library::RestoreSummary{2, 1}));
    const auto status = controller->current_status();
    ASSERT_EQ(status->tones.size(), 2u);
    EXPECT_EQ(status->categories, (std::vector<library::ToneCategory>{{"c1", "Rock", "guitars.fill", "red", 9000.0}}));
    EXPECT_EQ(status->sort, library::LibrarySort::name);
    EXPECT_EQ(store->stored.seeded_default_categories, true);
    ASSERT_EQ(status->recents.size(), 1u);
    EXPECT_EQ(status->recents[0].user_tone_id, "gone");
    EXPECT_EQ(status->last_error, std::nullopt);
    EXPECT_EQ(store->stored.tones.size(), 2u);
    EXPECT_NE(diag::diag_snapshot().find("library_backup_restored tones=2 categories=1"), std::string::npos);
}

TEST_F(RestoreTest, AnEmptyBackupEmptiesTheLibrary) {
    add_tone("Old");
    // Empty lists are a valid backup and not a damaged one: the restore succeeds with a count of 0
    // and 0 and removes the old tone.
    write_file(dir() / "empty.json", document_text("[]"));
    EXPECT_EQ(restore(dir() / "empty.json"), (library::RestoreSummary{0, 0}));
    EXPECT_TRUE(controller->current_status()->tones.empty());
}

TEST_F(RestoreTest, BadFilesAnswerTheirTextAndChangeNothing) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string text;
    };
    // Versions 2 and 0 both get the newer-version text, and the zero case has no other field, so
    // the version is judged before the rest. A missing version or a bad time makes the file
    // invalid. The byte E9 followed by a quote is not UTF-8, which counts as unreadable.
    const std::vector<Case> cases{
        {"newer.json", document_text("[]", "[]", "2"), "This backup was made by a newer version of Brindmoor."},
        {"zero.json", R"({"version":0})", "This backup was made by a newer version of Brindmoor."},
        {"noversion.json", R"({"tones":[]})", "That backup isn't a valid Brindmoor library file."},
        {"badtime.json", document_text("[" + tone_text("t", "yesterday") + "]"),
         "That backup isn't a valid Brindmoor library file."},
        {"latin1.json", document_text(R"([{"name":"caf)" + std::string("\xE9") + R"("}])"), std::string(unreadable)},
    };
    add_tone("Kept");
    for (const Case& c : cases) {
        write_file(dir() / c.name, c.bytes);
        const auto restored = restore(dir() / c.name);
        ASSERT_FALSE(restored.has_value()) << c.name;
        EXPECT_EQ(restored.error(), c.text) << c.name;
    }
    EXPECT_EQ(restore(dir() / "missing.json").error(), unreadable);
    EXPECT_EQ(controller->current_status()->tones.size(), 1u);
    // The one save is that of add_tone, so none of the failed restores reached the store.
    EXPECT_EQ(store->save_calls, 1u);
}

TEST_F(RestoreTest, AFailedSaveAnswersTheRestoreTextAndShowsTheStoreText) {
    add_tone("Kept");
    write_file(dir() / "b.json", document_text("[" + tone_text("t1") + "]"));
    // With the store refusing to save, the caller gets the general restore text while the status
    // shows the store's own error. The old tone must still be there, so the new content may not
    // replace it before the save succeeds.
    store->failure = "Disk quota exceeded (os error 122)";
    EXPECT_EQ(restore(dir() / "b.json").error(), unreadable);
    const auto status = controller->current_status();
    EXPECT_EQ(status->last_error, "Disk quota exceeded (os error 122)");
    ASSERT_EQ(status->tones.size(), 1u);
    EXPECT_EQ(status->tones[0].name, "Kept");
}

TEST_F(RestoreTest, ReadsOnlyPickedFilesOrFilesInTheBackupsFolder) {
    const std::string valid = document_text("[]");
    write_file(folder / "outside.json", valid);
    write_file(folder / "picked.json", valid);
    // The pick is remembered by its resolved path. picked.json and outside.json have the same
    // content and folder, so the pick alone explains why one is accepted.
    backups.remember_pick(*files->resolve(folder / "picked.json"));
    // Links are judged by where they lead: this one lies in the backups folder but points out of
    // it and is refused, while link-in.json lies outside, points in and is accepted.
    std::filesystem::create_symlink(folder / "outside.json", dir() / "link-out.json");
    write_file(dir() / "inside.json", valid);
    std::filesystem::create_symlink(dir() / "inside.json", folder / "link-in.json");
    ASSERT_EQ(::mkfifo((dir() / "pipe.json").c_str(), 0600), 0);
    {
        // 257 MiB without using the space: a sparse file.
        write_file(dir() / "huge.json", "");
        std::filesystem::resize_file(dir() / "huge.json", 257ull * 1024 * 1024);
    }
    struct Case {
        std::filesystem::path path;
        bool accepted;
    };
    // The last path starts with the backups folder but leaves it through "..", so comparing the
    // beginning of the path as text would let it in.
    const std::vector<Case> cases{
        {folder / "outside.json", false}, {dir() / "link-out.json", false}, {dir() / "pipe.json", false},
        {dir() / "huge.json", false},     {dir() / "Backups", false},       {folder / "picked.json", true},
        {dir() / "inside.json", true},    {folder / "link-in.json", true},
        {dir() / ".." / "outside.json", false},
    };
    for (const Case& c : cases) {
        const auto restored = restore(c.path);
        EXPECT_EQ(restored.has_value(), c.accepted) << c.path;
        // error() may be read only when there is no value. If a forbidden path was restored, the
        // check above has already reported it.
        if (!c.accepted && !restored) {
            EXPECT_EQ(restored.error(), unreadable) << c.path;
        }
    }
}

}  // namespace
}  // namespace brindmoor::adapters::testing
