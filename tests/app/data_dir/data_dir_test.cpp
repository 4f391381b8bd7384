/*
 * Checks which folder the program settles on at start-up and what is copied into it, using real
 * files in a scratch folder. Each fixture test lays out an older folder and a data folder,
 * resolves them, then compares the folder returned, the lines reported and often the files left
 * behind. The file `library.json` decides: present in the data folder it ends the matter, and
 * missing from the older one it means there is nothing to copy. When the copy fails, the older
 * folder stays in use and a later start tries again.
 */
#include "app/data_dir/data_dir.hpp"

#include "durud/diag/diag.hpp"
#include "folder_fixture.hpp"

#include <gmock/gmock.h>

#include <map>

namespace brindmoor::app {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The base constructor has already set `root` when these paths are built from it. `older` sits
// under `config` and `data` under `share`, so the start-up test can reach the same two folders
// through XDG variables.
struct DataDirFixture : FolderFixture {
    fs::path older = root / "config" / "com.brindmoor.tones";
    fs::path user_data = root / "share";
    fs::path data = user_data / "Brindmoor";
    std::vector<std::string> lines;

    // Adds to `lines` without clearing it, so a test that resolves twice has to clear it in
    // between.
    fs::path resolve() {
        return resolve_data_dir(older, user_data, [this](std::string_view line) { lines.emplace_back(line); });
    }
    std::string ready_line(std::string_view outcome) const {
        return "data_dir_ready dir=" + data.string() + " migration=" + std::string(outcome);
    }
    void write_full_older_folder() {
        write(older / "library.json", "{\"tones\":[]}");
        write(older / "preferences.json", "{\"k\":\"v\"}");
        write(older / "Backups" / "backup-1.json", "one");
        write(older / "Backups" / "backup-2.json", "two");
    }
};

TEST_F(DataDirFixture, LibraryInTheDataFolderMeansAlreadyDone) {
    write(data / "library.json", "mine");
    write_full_older_folder();
    EXPECT_EQ(resolve(), data);
    EXPECT_THAT(lines, ElementsAre(ready_line("AlreadyDone")));
    // The older folder holds preferences and backups as well, yet none of them is added once a
    // library is present.
    EXPECT_THAT(tree(data), ElementsAre("library.json"));
    EXPECT_EQ(read(data / "library.json"), "mine");
}

TEST_F(DataDirFixture, AFolderNamedLibraryJsonCountsAsPresent) {
    // What counts is that the name exists, not what kind of entry it is.
    fs::create_directories(data / "library.json");
    write(older / "library.json", "old");
    EXPECT_EQ(resolve(), data);
    EXPECT_THAT(lines, ElementsAre(ready_line("AlreadyDone")));
}

TEST_F(DataDirFixture, NoOlderLibraryMeansNothingToCopy) {
    // Preferences and backups alone do not start a copy; without a library in the older folder
    // they stay where they are.
    write(older / "preferences.json", "{}");
    write(older / "Backups" / "backup-1.json", "one");
    EXPECT_EQ(resolve(), data);
    EXPECT_THAT(lines, ElementsAre(ready_line("NothingToCopy")));
    EXPECT_FALSE(fs::exists(data));  // created later by the stores that write into it
}

TEST_F(DataDirFixture, LibraryAloneIsCopied) {
    write(older / "library.json", "{\"tones\":[1]}");
    EXPECT_EQ(resolve(), data);
    EXPECT_THAT(lines, ElementsAre(ready_line("Copied")));
    EXPECT_THAT(tree(data), ElementsAre("library.json"));
    EXPECT_EQ(read(data / "library.json"), "{\"tones\":[1]}");
}

TEST_F(DataDirFixture, CopiesPlainFilesAndLeavesTheOlderFolderAsItWas) {
    write_full_older_folder();
    // The subfolder and the link below are both left out: from `Backups`, the regular files
    // directly inside it are copied.
    write(older / "Backups" / "nested" / "inner.json", "skipped");
    write(root / "elsewhere.json", "linked");
    fs::create_symlink(root / "elsewhere.json", older / "Backups" / "link.json");
    // Holds paths and no contents, so the comparison at the end shows that no entry was added,
    // removed or renamed.
    const auto older_before = tree(older);

    EXPECT_EQ(resolve(), data);

    EXPECT_THAT(lines, ElementsAre(ready_line("Copied")));
    EXPECT_THAT(tree(data), ElementsAre("Backups", "Backups/backup-1.json", "Backups/backup-2.json", "library.json",
                                        "preferences.json"));
    EXPECT_EQ(read(data / "Backups" / "backup-2.json"), "two");
    EXPECT_EQ(read(data / "preferences.json"), "{\"k\":\"v\"}");
    EXPECT_EQ(tree(older), older_before);
}

TEST_F(DataDirFixture, EarlierLeftoversAreReplaced) {
    write_full_older_folder();
    // Without `library.json` the data folder counts as not yet migrated, so a preferences file
    // already there is overwritten by the older one.
    write(data / "preferences.json", "stale copy");
    write(data / "Backups" / "backup-1.json.migrating", "half a copy");
    EXPECT_EQ(resolve(), data);
    EXPECT_EQ(read(data / "preferences.json"), "{\"k\":\"v\"}");
    EXPECT_EQ(read(data / "Backups" / "backup-1.json"), "one");
    EXPECT_FALSE(fs::exists(data / "Backups" / "backup-1.json.migrating"));
}

TEST_F(DataDirFixture, FailedBackupCopyKeepsTheOlderFolderAndTheNextStartCopiesAgain) {
    write_full_older_folder();
    fs::create_directories(data / "Backups" / "backup-2.json.migrating" / "blocker");  // this copy cannot be written

    EXPECT_EQ(resolve(), older);

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], testing::StartsWith("data_dir_migration_failed error="));
    EXPECT_THAT(lines[0], testing::EndsWith(" dir=" + older.string()));
    // The library is copied last, so its absence marks an unfinished migration. Were it copied
    // earlier, the next start would report AlreadyDone and the missing backup would never follow.
    EXPECT_FALSE(fs::exists(data / "library.json"));
    EXPECT_EQ(read(data / "preferences.json"), "{\"k\":\"v\"}");  // nothing is undone

    // With the obstacle gone, the second run goes through the whole copy again, over the
    // preferences that the first run had already put in place.
    fs::remove_all(data / "Backups" / "backup-2.json.migrating");
    lines.clear();
    EXPECT_EQ(resolve(), data);
    EXPECT_THAT(lines, ElementsAre(ready_line("Copied")));
    EXPECT_EQ(read(data / "library.json"), "{\"tones\":[]}");
}

TEST_F(DataDirFixture, DataFolderThatCannotBeCreatedKeepsTheOlderFolder) {
    write(older / "library.json", "old");
    // The parent of the data folder is now a regular file, so creating `Brindmoor` below it fails
    // with the system's "Not a directory" text.
    write(user_data, "a file where the folder should be");
    EXPECT_EQ(resolve(), older);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "data_dir_migration_failed error=Not a directory dir=" + older.string());
}

TEST_F(DataDirFixture, WithoutAUserDataFolderTheOlderFolderServes) {
    write(older / "library.json", "old");
    // With no data folder to name, no copy is tried; the older folder is returned and the single
    // line gives the reason.
    EXPECT_EQ(resolve_data_dir(older, std::nullopt, [this](std::string_view line) { lines.emplace_back(line); }), older);
    EXPECT_THAT(lines, ElementsAre("data_dir_fallback reason=no_roaming_dir"));
}

TEST_F(DataDirFixture, StartUpFormReadsTheEnvironmentAndLogsUnderApp) {
    write(older / "library.json", "old");
    // The first variable plus the identifier gives `older`, and the second plus `Brindmoor` gives
    // `data`.
    const std::map<std::string, std::string> variables{{"XDG_CONFIG_HOME", (root / "config").string()},
                                                       {"XDG_DATA_HOME", user_data.string()}};
    const auto environment = [&](const char* name) -> std::optional<std::string> {
        auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    };
    EXPECT_EQ(resolve_data_dir("com.brindmoor.tones", environment), data);
    // The log is shared by the whole process, so this searches for a line instead of comparing
    // everything. The scratch folder's unique name in that line ties it to this test.
    EXPECT_THAT(diag::diag_snapshot(), HasSubstr("[app] " + ready_line("Copied")));
}

// EXPECT_DEATH runs the call in a child process and matches what it writes to standard error. With
// no variable set there is not even an older folder to fall back on, so the process ends instead
// of returning a path.
TEST(DataDirDeathTest, StopsWithoutAConfigurationFolder) {
    const auto nothing = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_DEATH(resolve_data_dir("com.brindmoor.tones", nothing), "app config dir unavailable: ");
}

// These names appear in the `migration=` part of the log line, so renaming one changes the log
// text as well.
TEST(MigrationOutcomeName, NamesEveryOutcome) {
    EXPECT_EQ(migration_outcome_name(MigrationOutcome::AlreadyDone), "AlreadyDone");
    EXPECT_EQ(migration_outcome_name(MigrationOutcome::NothingToCopy), "NothingToCopy");
    EXPECT_EQ(migration_outcome_name(MigrationOutcome::Copied), "Copied");
}

}  // namespace
}  // namespace brindmoor::app
