/*
 * Exercises the preferences store on real files, with a new temporary folder for each test.
 * Loading never writes; each set or remove then rewrites the whole file through a temporary beside
 * it, so tests can read the file straight after a call. The tests cover the exact layout, the
 * permissions, and failed writes, where the value stays in memory and the old file stays whole. A
 * parameterized suite feeds in content that can't be used and checks that it is kept under another
 * name before the first write.
 */
#include "adapters/prefs/preferences_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "adapters/library_file_store/temp_folder.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::adapters {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A file that can't be opened reads as an empty string, so this alone does not tell a missing file
// from an empty one.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void write_file(const fs::path& path, std::string_view text) {
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the next line runs.
    std::ofstream(path, std::ios::binary) << text;
}

struct PreferencesFileFixture : ::testing::Test {
    PreferencesFileFixture() {
        std::string pattern = (fs::path(::testing::TempDir()) / "prefs-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer.
        folder = ::mkdtemp(pattern.data());
        path = folder / "preferences.json";
    }
    ~PreferencesFileFixture() override { fs::remove_all(folder); }

    std::vector<fs::path> folder_entries() const {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(folder)) {
            entries.push_back(entry.path().filename());
        }
        // Directory iteration has no fixed order; sorting lets tests compare lists and use
        // indexes.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    fs::path folder;
    fs::path path;
};

TEST_F(PreferencesFileFixture, MissingFileStartsEmptyAndLoadingWritesNothing) {
    auto preferences = load_preferences(path);
    EXPECT_EQ(preferences->get("pg_user_id"), std::nullopt);
    EXPECT_TRUE(folder_entries().empty());
}

TEST_F(PreferencesFileFixture, ReadsItsOwnLayout) {
    write_file(path, "{\n  \"last_email\": \"a@b.c\",\n  \"pg_user_id\": \"42\"\n}");
    auto preferences = load_preferences(path);
    EXPECT_EQ(preferences->get("last_email"), "a@b.c");
    EXPECT_EQ(preferences->get("pg_user_id"), "42");
}

TEST_F(PreferencesFileFixture, WritesKeysInByteOrderAndEmptiesToBraces) {
    auto preferences = load_preferences(path);
    // Set in reverse, so the order in the file can't come from the order of insertion.
    preferences->set("b", "2");
    preferences->set("a", "1");
    EXPECT_EQ(read_file(path), "{\n  \"a\": \"1\",\n  \"b\": \"2\"\n}");
    preferences->remove("a");
    preferences->remove("b");
    EXPECT_EQ(read_file(path), "{}");
    EXPECT_EQ(folder_entries(), std::vector<fs::path>{"preferences.json"});  // no temporary left behind
}

TEST_F(PreferencesFileFixture, RemovingAnAbsentKeyStillWritesTheFile) {
    load_preferences(path)->remove("nothing");
    EXPECT_EQ(read_file(path), "{}");
}

TEST_F(PreferencesFileFixture, NewFileIsPrivateToTheUser) {
    load_preferences(path)->set("last_email", "a@b.c");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PreferencesFileFixture, FileAndFolderAreTheUsersAloneAlsoWhereTheyWereOpen) {
    // With a umask of 0 the system takes no permissions away, so tight ones can only come from the
    // modes the store sets itself.
    const adapters::testing::ScopedUmask open_mask(0);
    const auto nested = folder / "a" / "Brindmoor" / "preferences.json";
    load_preferences(nested)->set("k", "v");
    EXPECT_EQ(adapters::testing::permissions_of(nested.parent_path()), adapters::testing::kOwnerOnlyFolder);

    const auto older = folder / "older";
    fs::create_directory(older);
    fs::permissions(older, adapters::testing::kOpenFolder);
    write_file(older / "preferences.json", "{}");
    // Readable by everyone, in a folder opened up as well: the next write has to narrow both, not
    // just create new ones correctly.
    fs::permissions(older / "preferences.json", fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
    load_preferences(older / "preferences.json")->set("k", "v");
    EXPECT_EQ(adapters::testing::permissions_of(older / "preferences.json"),
              adapters::testing::kOwnerOnlyFile);
    EXPECT_EQ(adapters::testing::permissions_of(older), adapters::testing::kOwnerOnlyFolder);
}

TEST_F(PreferencesFileFixture, APlantedTemporaryLinkIsNeverFollowed) {
    const auto outside = folder / "outside.txt";
    write_file(outside, "the user's own file");
    // The link takes the very name the store uses for its temporary. Writing through it would
    // overwrite outside.txt.
    fs::create_symlink(outside, folder / "preferences.json.tmp");
    load_preferences(path)->set("k", "v");
    EXPECT_EQ(read_file(outside), "the user's own file");
    EXPECT_EQ(read_file(path), "{\n  \"k\": \"v\"\n}");
    EXPECT_EQ(folder_entries(), (std::vector<fs::path>{"outside.txt", "preferences.json"}));

    // An ordinary leftover under that name must not block later writes either.
    write_file(folder / "preferences.json.tmp", "left by a crash");
    load_preferences(path)->set("k", "w");
    EXPECT_EQ(read_file(path), "{\n  \"k\": \"w\"\n}");
}

TEST_F(PreferencesFileFixture, CreatesTheMissingFolderOnFirstWrite) {
    const auto nested = folder / "a" / "Brindmoor" / "preferences.json";
    load_preferences(nested)->set("k", "v");
    EXPECT_EQ(read_file(nested), "{\n  \"k\": \"v\"\n}");
}

TEST_F(PreferencesFileFixture, UnwritableFolderKeepsTheValueInMemory) {
    // A regular file stands where the folder should be, so creating anything below it fails even
    // for root, whom permission bits would not stop.
    write_file(folder / "plain-file", "");
    auto preferences = load_preferences(folder / "plain-file" / "preferences.json");
    preferences->set("k", "v");
    EXPECT_EQ(preferences->get("k"), "v");
    EXPECT_THAT(diag::diag_snapshot(), HasSubstr("preferences_write_failed"));
}

TEST_F(PreferencesFileFixture, FailedWriteLeavesThePreviousFileWhole) {
    const std::string previous = "{\n  \"k\": \"old\"\n}";
    write_file(path, previous);
    fs::create_directory(folder / "preferences.json.tmp");  // the temporary cannot be created
    auto preferences = load_preferences(path);
    preferences->set("k", "new");
    // The new text never gets past the temporary, so the file under the final name is untouched,
    // while get already returns the new value.
    EXPECT_EQ(read_file(path), previous);
    EXPECT_EQ(preferences->get("k"), "new");
}

struct UnusableCase {
    // Also becomes the test's name suffix, so it may hold only letters, digits and underscores.
    const char* name;
    std::string content;

    // GoogleTest prints parameters through this, so a failure shows the case's name and not its
    // raw bytes.
    friend void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }
};

class UnusablePreferencesTest : public PreferencesFileFixture,
                                public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusablePreferencesTest, LoadsEmptyAndIsMovedAsideBeforeTheFirstWrite) {
    const auto& content = GetParam().content;
    write_file(path, content);
    auto preferences = load_preferences(path);
    // Some of the contents do hold a readable "a", so finding nothing shows that the file is
    // rejected as a whole and not read in part.
    EXPECT_EQ(preferences->get("a"), std::nullopt);
    EXPECT_EQ(read_file(path), content);  // loading leaves the file alone

    preferences->set("pg_user_id", "7");

    EXPECT_EQ(read_file(path), "{\n  \"pg_user_id\": \"7\"\n}");
    const auto entries = folder_entries();
    ASSERT_EQ(entries.size(), 2u);
    // "preferences.json" is a prefix of the other name and therefore sorts first, which puts the
    // moved file at index 1.
    const auto aside = entries[1].string();
    EXPECT_TRUE(aside.starts_with("preferences.json.unreadable-")) << aside;
    EXPECT_EQ(read_file(folder / aside), content);
    EXPECT_THAT(diag::diag_snapshot(), HasSubstr("preferences_unreadable moved_to=" + (folder / aside).string()));

    preferences->set("last_email", "a@b.c");  // only the first write moves anything
    // Still two entries: the file is readable now, so the second write replaces it without moving
    // it.
    EXPECT_EQ(folder_entries().size(), 2u);
}

// One number among the values is enough to refuse the whole object. The lone \xC3 byte starts a
// two-byte UTF-8 sequence that never ends. An empty file is not treated like a missing one: it is
// moved aside too.
INSTANTIATE_TEST_SUITE_P(Files, UnusablePreferencesTest,
                         ::testing::Values(UnusableCase{"NumberValue", "{\"a\":\"x\",\"n\":1}"},
                                           UnusableCase{"ByteOrderMark", "\xEF\xBB\xBF{\"a\":\"x\"}"},
                                           UnusableCase{"Array", "[\"a\"]"},
                                           UnusableCase{"InvalidUtf8", "{\"a\":\"\xC3\"}"},
                                           UnusableCase{"Truncated", "{\"a\":\"x"},
                                           UnusableCase{"Empty", ""}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace brindmoor::adapters
