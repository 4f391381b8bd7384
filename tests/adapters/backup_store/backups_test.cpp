/*
 * Changes a library through its controller, calls back_up(), and checks the returned outcome, the
 * names and bytes in the folder, the recorded flushes or the log. Two clocks are at work: one
 * belongs to the controller, the other to the backup store that stamps file names, so a test can
 * move them apart. Tests that compare exact names set a time zone first, because names hold local
 * time. Failures are switched on through flags of the shared file layer and stay on until a test
 * clears them. One test near the end drives the real file layer without a library.
 */
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <thread>

#include "backup_fixture.hpp"
#include "durud/diag/diag.hpp"
#include "library/backup_listing.hpp"
#include "library/time_zone.hpp"
#include "library/transfer_document.hpp"

namespace brindmoor::adapters::testing {
namespace {

using library::BackupUnchanged;
using library::testing::InZone;

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A library with a category but no tones still counts as empty. The outcome must be settled before
// the backups folder is made, or the second check would find it.
TEST_F(BackupTest, EmptyLibraryIsUnchangedAndMakesNoFolder) {
    library::LibraryDocument categories_only;
    categories_only.categories.push_back(library::ToneCategory{"c", "Rock", "i", "red", 1.0});
    open(categories_only);
    EXPECT_EQ(back_up(), library::BackupOutcome(BackupUnchanged{}));
    EXPECT_FALSE(std::filesystem::exists(dir()));
}

TEST_F(BackupTest, UnchangedLibraryIsNotWrittenAgain) {
    library::LibraryDocument with_category;
    with_category.categories.push_back(library::ToneCategory{"c", "Rock", "i", "red", 1.0});
    open(with_category);
    add_tone("One");
    written_name(back_up());
    // Both clocks move on by a day, so a second backup would get a new name. The unchanged outcome
    // shows that passing time alone does not count as a change.
    clock->set(clock->now() + 86400);
    name_clock->set(name_clock->now() + 86400);
    EXPECT_EQ(back_up(), library::BackupOutcome(BackupUnchanged{}));
    // Sort order, recents and the seeded flag are not part of a backup.
    ASSERT_TRUE(controller->set_sort(library::LibrarySort::name).has_value());
    // A recent entry changes the stored library without touching a tone or category, so the backup
    // that follows must still match the newest file.
    ASSERT_TRUE(controller->add_recent(library::RecentTone{"R", {}, std::nullopt, std::nullopt}).has_value());
    ASSERT_TRUE(controller->seed_default_categories().has_value());
    EXPECT_EQ(back_up(), library::BackupOutcome(BackupUnchanged{}));
    EXPECT_EQ(folder_names().size(), 1u);
}

// Two things make the newest file out of date here: an edit to the library, then an edit to the
// file itself while the library stays the same.
TEST_F(BackupTest, AChangedOrDamagedNewestBackupMakesANewOne) {
    InZone utc("UTC");
    const auto tone = add_tone("One");
    const std::string first = written_name(back_up());
    const std::vector<std::string> favorite{tone.id};
    ASSERT_TRUE(controller->set_favorited(favorite, true).has_value());
    const std::string second = written_name(back_up());
    // The name clock has not moved, so the second file shares the first one's stamp and takes copy
    // number 2.
    EXPECT_EQ(second, "2025-03-09 17.04.31 (2).json");
    // Re-indented by hand: never taken as current.
    std::string text = read_file(dir() / second);
    // One extra space leaves the JSON's meaning as it was but changes its bytes, so a comparison
    // of parsed values would wrongly pass it as current. The text must hold an indented line:
    // otherwise find gives npos and replace throws.
    text.replace(text.find("\n  "), 3, "\n   ");
    write_file(dir() / second, text);
    EXPECT_NE(written_name(back_up()), "");
    EXPECT_NE(first, second);
}

// The name clock stands still through the three rounds, so the names can differ by copy number
// alone. The first has none and counting starts at (2).
TEST_F(BackupTest, BackupsInOneSecondGetCopyNumbers) {
    InZone utc("UTC");
    std::vector<std::string> names;
    for (const char* name : {"A", "B", "C"}) {
        // Without a new tone in each round the second backup would be unchanged and no file would
        // be written.
        add_tone(name);
        names.push_back(written_name(back_up()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"2025-03-09 17.04.31.json", "2025-03-09 17.04.31 (2).json",
                                               "2025-03-09 17.04.31 (3).json"}));
}

TEST_F(BackupTest, FileNameIsLocalTimeAndExportedAtIsUtc) {
    // Berlin is one hour ahead of UTC on 9 March, before summer time starts, so 17:04:31 UTC
    // becomes 18.04.31 in the name while exportedAt keeps 17:04:31Z.
    InZone berlin("Europe/Berlin");
    add_tone("One");
    EXPECT_EQ(written_name(back_up()), "2025-03-09 18.04.31.json");
    const auto document = library::parse_transfer_document(read_file(dir() / "2025-03-09 18.04.31.json"));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->exported_at, "2025-03-09T17:04:31Z");
    ASSERT_EQ(document->tones.size(), 1u);
    EXPECT_EQ(document->tones[0].name, "One");
}

TEST_F(BackupTest, AClockBefore1970NamesTheBackupAtZero) {
    InZone utc("UTC");
    add_tone("One");
    // Five seconds before the epoch would be 1969-12-31 23.59.55. The time is raised to zero
    // instead, which gives the first second of 1970.
    name_clock->set(-5.0);
    EXPECT_EQ(written_name(back_up()), "1970-01-01 00.00.00.json");
}

TEST_F(BackupTest, PruningKeepsTheNewestFiftyStampsAndLeavesOtherFilesAlone) {
    InZone utc("UTC");
    // A folder whose name ends in .json must survive pruning. Creating it also creates the backups
    // folder that the writes below need.
    std::filesystem::create_directories(dir() / "folder.json");
    for (int n = 0; n < 50; ++n) {
        char name[64];
        // Two digits for the minute keep name order equal to time order, so 00.00.00 is the oldest
        // of the fifty.
        std::snprintf(name, sizeof name, "2020-01-01 00.%02d.00.json", n);
        write_file(dir() / name, "old");
    }
    for (const char* other : {"Notes.json", "x.JSON", "2020-01-01 00.00.00.json.tmp"}) write_file(dir() / other, "mine");
    add_tone("One");
    written_name(back_up());
    const auto names = folder_names();
    // Fifty old stamps and the new one make 51, so one goes: 49 old files, the new one, and four
    // others that do not count towards the fifty (three files and folder.json).
    EXPECT_EQ(names.size(), 49u + 1 + 4);
    EXPECT_FALSE(std::ranges::binary_search(names, "2020-01-01 00.00.00.json"));
    for (const char* kept : {"2020-01-01 00.01.00.json", "Notes.json", "x.JSON", "2020-01-01 00.00.00.json.tmp",
                             "folder.json", "2025-03-09 17.04.31.json"}) {
        EXPECT_TRUE(std::ranges::binary_search(names, kept)) << kept;
    }
}

// The new file is stamped 2025 and so ranks as the oldest of 51. Pruning by stamp alone would
// delete the backup that was just made.
TEST_F(BackupTest, BackupsFromTheFutureNeverPruneTheFileJustWritten) {
    InZone utc("UTC");
    std::filesystem::create_directories(dir());
    for (int n = 0; n < 50; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "2099-01-01 00.%02d.00.json", n);
        write_file(dir() / name, "future");
    }
    add_tone("One");
    const std::string name = written_name(back_up());
    EXPECT_TRUE(std::filesystem::exists(dir() / name));
    // The folder stays one above the usual fifty: the new file is spared and no future one is
    // removed in its place.
    EXPECT_EQ(folder_names().size(), 51u);
}

TEST_F(BackupTest, ListingIsNewestFirstAndOnlyJson) {
    // A folder that does not exist yet gives an empty list, not an error. This check must come
    // before the loop, which creates the folder.
    EXPECT_EQ(library::list_backups(*files, dir()), std::vector<std::filesystem::path>{});
    // Copy numbers must be compared as numbers, since as text "(10)" sorts below "(9)". The file
    // without a number is the first of its second and so comes last. A bare ".json" and an
    // upper-case extension are both left out.
    for (const char* name : {"2025-03-01 09.15.02.json", "2025-03-01 09.15.02 (9).json", "2025-03-01 09.15.02 (10).json",
                             "a.tmp", "2025-03-01 09.15.02.json.tmp", "x.JSON", ".json"}) {
        std::filesystem::create_directories(dir());
        write_file(dir() / name, "");
    }
    EXPECT_EQ(library::list_backups(*files, dir()),
              (std::vector<std::filesystem::path>{dir() / "2025-03-01 09.15.02 (10).json",
                                                  dir() / "2025-03-01 09.15.02 (9).json",
                                                  dir() / "2025-03-01 09.15.02.json"}));
    write_file(folder / "plain", "");
    // A plain file in the folder's place is an error, unlike a missing folder.
    EXPECT_FALSE(library::list_backups(*files, folder / "plain").has_value());
}

TEST_F(BackupTest, APipeNamedLikeTheNewestBackupCountsAsChanged) {
    add_tone("One");
    std::filesystem::create_directories(dir());
    // "Zzz" sorts above names that start with a digit, so the pipe stands where the newest backup
    // would. An ordinary blocking open for reading would wait for a writer and hang the test.
    ASSERT_EQ(::mkfifo((dir() / "Zzz.json").c_str(), 0600), 0);
    EXPECT_NE(written_name(back_up()), "");
}

TEST_F(BackupTest, WrittenBackupsAreLoggedOnce) {
    add_tone("One");
    // The log can already hold such lines from earlier backups, so the test compares counts before
    // and after instead of expecting exactly one.
    const std::size_t lines_before = count_of(diag::diag_snapshot(), "library_backup_written");
    const std::string name = written_name(back_up());
    back_up();  // unchanged: no line
    const std::string log = diag::diag_snapshot();
    EXPECT_NE(log.find("library_backup_written reason=manual file=" + name + " tones=1"), std::string::npos);
    EXPECT_EQ(count_of(log, "library_backup_written"), lines_before + 1);
}

TEST_F(BackupTest, AFullDiskFailsAndSaysSo) {
    add_tone("One");
    // The write leaves half of the text behind and then reports the error, which must reach both
    // the outcome and the log word for word.
    files->disk_full = true;
    const auto outcome = back_up();
    ASSERT_TRUE(std::holds_alternative<library::BackupFailed>(outcome));
    EXPECT_EQ(std::get<library::BackupFailed>(outcome).message, "No space left on device (os error 28)");
    EXPECT_NE(diag::diag_snapshot().find(
                  "library_backup_failed reason=manual error=No space left on device (os error 28)"),
              std::string::npos);
    // Without an argument the text is about the backup alone. With one, the word completes the
    // sentence about the action that was called off.
    EXPECT_EQ(library::backup_failure_text(std::nullopt),
              "Couldn't write the backup. Check free disk space and try again.");
    EXPECT_EQ(library::backup_failure_text("imported"),
              "Couldn't back up your library, so nothing was imported. Check free disk space and try again.");
}

TEST_F(BackupTest, AFailedRenameRemovesTheTemporaryFile) {
    add_tone("One");
    files->rename_fails = true;
    const auto outcome = back_up();
    EXPECT_EQ(outcome, library::BackupOutcome(library::BackupFailed{"Permission denied (os error 13)"}));
    // The write had succeeded before the rename was refused, so a temporary file existed and had
    // to be removed.
    EXPECT_TRUE(folder_names().empty());
}

TEST_F(BackupTest, ANewBackupOutlastsAPowerCut) {
    add_tone("One");
    const std::string first = written_name(back_up());
    // The names are recorded at the moment of the flush. The final name appears there if the flush
    // came after the rename; an earlier flush would have recorded the temporary name.
    EXPECT_EQ(files->flushed_names[dir()], std::vector<std::string>{first});
    add_tone("Two");
    written_name(back_up());
    EXPECT_EQ(files->flushed_names[dir()], folder_names());
    EXPECT_EQ(folder_names().size(), 2u);
}

// A backup whose folder could not be flushed is one a power cut can lose: the next backup
// must not take it as current, and must flush what the failed one left unflushed, even
// when the library has not changed since. The first case makes the backups folder.
TEST_F(BackupTest, TheBackupAfterAFailedFolderFlushFlushesItAgain) {
    // The data folder holds the directory entry of the backups folder. Until it is flushed, a
    // power cut could lose a newly made backups folder along with its files.
    const std::filesystem::path data_folder = dir().parent_path();
    for (const auto& unflushable : {data_folder, dir()}) {
        // The folder's own name serves as the tone name, which gives each round a change to back
        // up.
        add_tone(unflushable.filename().string());
        const std::vector<std::string> before = folder_names();
        files->unflushable_folder = unflushable;
        EXPECT_EQ(back_up(), library::BackupOutcome(library::BackupFailed{"Input/output error (os error 5)"}))
            << unflushable;
        // After a failed flush the folder holds the same names as before, so the next backup finds
        // no file that it could take as current.
        EXPECT_EQ(folder_names(), before) << unflushable;
        files->unflushable_folder.clear();
        // No tone was added since the failure, so an unchanged outcome is the risk here.
        // written_name reports a test failure unless a file was written.
        const std::string name = written_name(back_up());
        // If this folder was never flushed, the lookup adds an empty list and the check below
        // fails.
        const auto& flushed_data = files->flushed_names[data_folder];
        EXPECT_NE(std::ranges::find(flushed_data, "Backups"), flushed_data.end()) << unflushable;
        const std::vector<std::string> after = folder_names();
        EXPECT_EQ(files->flushed_names[dir()], after) << unflushable;
        EXPECT_NE(std::ranges::find(after, name), after.end()) << unflushable;
    }
}

// Pairs a failure flag of the file layer with the error it causes. The flag is a pointer to
// member, so one loop can switch a different step off in each case.
struct FailedStepCase {
    const char* step;
    bool FailingBackupFiles::*fails;
    const char* error;
};

TEST_F(BackupTest, AFailedStepFailsTheBackupAndLeavesNoTemporaryFile) {
    const FailedStepCase cases[] = {
        {"write", &FailingBackupFiles::disk_full, "No space left on device (os error 28)"},
        {"rename", &FailingBackupFiles::rename_fails, "Permission denied (os error 13)"},
        {"folder flush", &FailingBackupFiles::flush_fails, "Input/output error (os error 5)"},
    };
    for (const auto& c : cases) {
        // A fresh tone keeps the backup from ending as unchanged before it reaches the failing
        // step.
        add_tone(c.step);
        // shared_ptr has no ->* operator, so the raw pointer is needed to reach the flag.
        files.get()->*c.fails = true;
        EXPECT_EQ(back_up(), library::BackupOutcome(library::BackupFailed{c.error})) << c.step;
        // Cleared again so that the next case fails at its own step and not at this one.
        files.get()->*c.fails = false;
        for (const std::string& name : folder_names()) {
            EXPECT_FALSE(name.ends_with(".tmp")) << c.step << ": " << name;
        }
    }
}

TEST_F(BackupTest, BackupsAndTheirFolderAreTheUsersAlone) {
    // A umask of zero removes no permission bits, so the modes seen below come from the backup
    // code and not from the environment.
    const ScopedUmask open_mask(0);
    add_tone("One");
    const std::string first = written_name(back_up());
    EXPECT_EQ(permissions_of(dir() / first), kOwnerOnlyFile);
    EXPECT_EQ(permissions_of(dir()), kOwnerOnlyFolder);

    std::filesystem::permissions(dir(), kOpenFolder);  // as an earlier version left it
    // The new tone forces a write, and that backup must also narrow the folder that was just
    // opened up.
    add_tone("Two");
    const std::string second = written_name(back_up());
    EXPECT_EQ(permissions_of(dir() / second), kOwnerOnlyFile);
    EXPECT_EQ(permissions_of(dir()), kOwnerOnlyFolder);
}

TEST(FileBackupFiles, WritingNeverFollowsWhatIsAtTheName) {
    TempFolder folder;
    write_file(folder / "outside.json", "the user's own file");
    // An ordinary open for writing would follow this link and overwrite the user's file outside.
    std::filesystem::create_symlink(folder / "outside.json", folder / "planted.json.tmp");
    write_file(folder / "stale.json.tmp", "left by a crash");
    FileBackupFiles files;
    for (const char* name : {"planted.json.tmp", "stale.json.tmp"}) {
        const auto produce = [](std::string& buffer, const auto&) { buffer += "backup"; };
        ASSERT_TRUE(files.write_file(folder / name, produce).has_value()) << name;
        // symlink_status looks at the name itself without following it, so a regular file here
        // means the link was replaced.
        EXPECT_EQ(std::filesystem::symlink_status(folder / name).type(), std::filesystem::file_type::regular)
            << name;
        EXPECT_EQ(read_file(folder / name), "backup") << name;
    }
    EXPECT_EQ(read_file(folder / "outside.json"), "the user's own file");
}

// The threads share one controller and one store. At most 8 x 5 = 40 backups are made, below the
// fifty kept, so pruning removes none of them.
TEST_F(BackupTest, EightThreadsBackingUpAChangingLibrary) {
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::vector<std::string> written;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < 5; ++n) {
                add_tone("T" + std::to_string(t) + "-" + std::to_string(n));
                const auto outcome = back_up();
                // A thread may find its tone already saved by another thread's backup and get the
                // unchanged outcome, so the number of files is not fixed.
                if (const auto* w = std::get_if<library::BackupWritten>(&outcome)) {
                    std::lock_guard lock(mutex);
                    written.push_back(w->file_name);
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const std::set<std::string> distinct(written.begin(), written.end());
    // The set drops duplicates, so equal sizes mean that no two backups were given the same name,
    // even within the one second that the clock shows.
    EXPECT_EQ(distinct.size(), written.size());
    EXPECT_FALSE(written.empty());
    for (const std::string& name : folder_names()) {
        EXPECT_FALSE(name.ends_with(".tmp")) << name;
        EXPECT_TRUE(library::parse_transfer_document(read_file(dir() / name)).has_value()) << name;
    }
}

}  // namespace
}  // namespace brindmoor::adapters::testing
