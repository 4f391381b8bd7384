/*
 * Runs FileLibraryStore against real files in a temporary folder and checks what is left on disk,
 * logged and told to the user. Damaged files must be renamed aside, files that cannot be read must
 * stay where they are with saves refused, and a failed save must leave the old file whole. The
 * fixture's fixed clock and collected log lines let names and messages be compared exactly.
 * Conditions that would hamper the test process itself are entered in a forked child, which
 * reports back as one string.
 */
#include "adapters/library_file_store/file_library_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "adapters/library_file_store/file_io.hpp"
#include "child_process.hpp"
#include "temp_folder.hpp"

namespace brindmoor::adapters {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::read_file;
using ::testing::StartsWith;
using testing::TempFolder;
using testing::write_file;

// 2026-12-16 07:53:00 UTC.
const auto fixed_time = std::chrono::system_clock::time_point(std::chrono::seconds(1797407580));

// googletest builds a new fixture for each test, so the folder and the log start empty. Calling
// store_at(path) again within a test acts as a restart: the second store shares only the file and
// the log with the first.
class FileLibraryStoreTest : public ::testing::Test {
  protected:
    // The log callback holds `this`, so a store must not outlive the fixture. The clock returns
    // fixed_time on every call, which makes the names of set-aside files predictable.
    FileLibraryStore store_at(const fs::path& path) {
        return FileLibraryStore(
            path, [] { return fixed_time; }, [this](std::string_view line) { log.emplace_back(line); });
    }

    // Lists names at the top level only, so comparing the whole list also proves that no temporary
    // or extra file was left.
    std::vector<std::string> names_in_folder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            names.push_back(entry.path().filename());
        // directory_iterator gives no fixed order; without the sort the comparisons would depend
        // on the file system.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The tone makes this differ from a default document, so a load that fell back to an empty
    // library cannot pass for a round trip.
    static library::LibraryDocument one_tone() {
        library::LibraryDocument document;
        library::UserTone tone;
        tone.id = "t1";
        tone.created_at = 12;
        document.tones.push_back(tone);
        return document;
    }

    // Must stay declared before `path`, whose initialiser uses it: members are initialised in the
    // order of declaration.
    TempFolder folder;
    fs::path path = folder / "library.json";
    std::vector<std::string> log;
};

TEST_F(FileLibraryStoreTest, MissingFileLoadsEmptyAndTouchesNothing) {
    auto store = store_at(path);
    // A missing file is the normal first start, not a fault: no log line, and no file or folder
    // created by merely loading.
    EXPECT_EQ(store.load_library_document(), library::LibraryDocument{});
    EXPECT_TRUE(names_in_folder().empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(FileLibraryStoreTest, SaveCreatesFoldersAndLeavesNoTemporaryFile) {
    // Two folder levels are missing here, so creating only the direct parent would not be enough.
    const fs::path nested = folder / "data" / "Brindmoor" / "library.json";
    auto store = store_at(nested);
    ASSERT_TRUE(store.save_library_document({}).has_value());
    // Compared byte for byte, including the absence of a newline after the closing brace.
    EXPECT_EQ(read_file(nested),
              "{\n  \"tones\": [],\n  \"categories\": [],\n  \"sort\": \"lastUpdated\",\n"
              "  \"seeded_default_categories\": false\n}");
    EXPECT_FALSE(fs::exists(nested.string() + ".tmp"));
}

TEST_F(FileLibraryStoreTest, SavedLibraryLoadsBack) {
    auto store = store_at(path);
    ASSERT_TRUE(store.save_library_document(one_tone()).has_value());
    // A new store is used for loading, so the result must come from the disk and not from anything
    // the first store remembers.
    EXPECT_EQ(store_at(path).load_library_document(), one_tone());
    EXPECT_EQ(names_in_folder(), std::vector<std::string>{"library.json"});
}

// A library whose text is several write pieces long.
library::LibraryDocument large_library() {
    library::LibraryDocument document;
    for (int n = 0; n < 1500; ++n) {
        library::UserTone tone;
        tone.id = "tone-" + std::to_string(n);
        // The letter changes from tone to tone (n = 27 gives 27 % 26 = 1, so 'b'), so that a piece
        // lost, repeated or swapped would alter the text. The names alone come to 1500 * 2000 =
        // 3,000,000 bytes.
        tone.name = std::string(2000, static_cast<char>('a' + n % 26));
        document.tones.push_back(std::move(tone));
    }
    return document;
}

TEST_F(FileLibraryStoreTest, ALibraryOfManyWritePiecesLoadsBackWhole) {
    const auto document = large_library();
    auto store = store_at(path);
    ASSERT_TRUE(store.save_library_document(document).has_value());
    // Guards the test's own premise: if kWritePieceBytes grew too large for this library, the test
    // would fail here instead of quietly covering a single write.
    EXPECT_GT(fs::file_size(path), 3 * kWritePieceBytes);
    EXPECT_EQ(store_at(path).load_library_document(), document);
}

TEST_F(FileLibraryStoreTest, AWriteThatFailsHalfwayKeepsTheOldFile) {
    auto store = store_at(path);
    ASSERT_TRUE(store.save_library_document(one_tone()).has_value());
    const std::string before = read_file(path);

    // A file size limit stops the writes after the first pieces, as a full disk would.
    const std::string answer = testing::in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG instead of killing the
        // child. The limit dies with the child, and it does not apply to the pipe that carries the
        // answer back.
        const rlimit two_pieces{2 * kWritePieceBytes, 2 * kWritePieceBytes};
        ::setrlimit(RLIMIT_FSIZE, &two_pieces);
        // The forked child has its own copy of `store` but works on the same folder, so the parent
        // can inspect the result afterwards.
        auto saved = store.save_library_document(large_library());
        return saved ? std::string("saved") : saved.error();
    });

    // 27 is EFBIG on Linux; the error of the failed write reaches the caller as text.
    EXPECT_EQ(answer, "File too large (os error 27)");
    EXPECT_EQ(read_file(path), before);
    // The half-written temporary file must be gone as well, not only kept away from the library's
    // name.
    EXPECT_EQ(names_in_folder(), std::vector<std::string>{"library.json"});
}

struct Unreadable {
    // Says what is wrong with the bytes. It may hold spaces, which googletest does not accept in
    // test names, so the suite names its cases by index.
    const char* what;
    std::string bytes;
};

// WithParamInterface rather than TestWithParam, because the fixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class UnreadableFile : public FileLibraryStoreTest, public ::testing::WithParamInterface<Unreadable> {};

// Follows one damaged file through load, rename, log line, notice and the next save, checking
// after the save that the kept bytes are unchanged.
TEST_P(UnreadableFile, IsSetAsideLoggedAndNeverOverwritten) {
    write_file(path, GetParam().bytes);
    auto store = store_at(path);
    EXPECT_EQ(store.load_library_document(), library::LibraryDocument{});

    // The stamp is fixed_time in UTC, without separators.
    const std::string aside = "library.json.unreadable-20261216T075300Z";
    EXPECT_EQ(names_in_folder(), std::vector<std::string>{aside});
    EXPECT_EQ(read_file(folder / aside), GetParam().bytes);
    // ASSERT, because log[0] below must not be reached with an empty log.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], StartsWith("library_file_unreadable moved_to=" + aside + " error="));
    // The user learns where the tones went.
    EXPECT_THAT(store.load_notice().value_or(""), HasSubstr((folder / aside).string()));

    // The first save (the start-up seeding) writes a new file beside the kept one.
    ASSERT_TRUE(store.save_library_document(one_tone()).has_value());
    EXPECT_EQ(read_file(folder / aside), GetParam().bytes);
    EXPECT_EQ(store_at(path).load_library_document(), one_tone());
}

// Includes texts a lenient parser might accept, such as a repeated key or a byte-order mark before
// a valid object. An empty file counts as damaged, unlike a missing one, which loads without a log
// line.
INSTANTIATE_TEST_SUITE_P(Texts, UnreadableFile,
                         ::testing::Values(Unreadable{"garbage", "not json at all"},
                                           Unreadable{"duplicate key", R"({"sort":"name","sort":"name"})"},
                                           Unreadable{"sort in another case", R"({"sort":"Name"})"},
                                           Unreadable{"byte-order mark", "\xEF\xBB\xBF{}"},
                                           Unreadable{"trailing text", "{}}"},
                                           Unreadable{"missing field", R"({"categories":[{"id":"c"}]})"},
                                           Unreadable{"wrong type", R"({"tones":"none"})"},
                                           Unreadable{"empty file", ""}),
                         [](const auto& info) { return std::to_string(info.index); });

// A file that exists but cannot be read: how to bring that about, and what the child
// does first (the test process itself keeps its privileges and descriptors).
struct ReadFailure {
    // Becomes the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    // Runs in the test process before the fork, so its changes to the folder are seen by both
    // parent and child.
    std::function<void(const fs::path& folder, const fs::path& path)> prepare;
    std::function<void()> in_child = [] {};
};

class FileThatCannotBeRead : public FileLibraryStoreTest, public ::testing::WithParamInterface<ReadFailure> {
  protected:
    // Asks about a link first, because is_directory and read_file both follow links and would
    // describe the target instead.
    static std::string what_is_at(const fs::path& path) {
        if (fs::is_symlink(path)) return "link to " + fs::read_symlink(path).string();
        if (fs::is_directory(path)) return "folder";
        return read_file(path);
    }
};

TEST_P(FileThatCannotBeRead, StaysInPlaceAndSavesAreRefusedNamingIt) {
    // A valid library whose sort and seeded flag differ from the defaults, so the child would
    // answer "loaded" if the store did manage to read it.
    const std::string content =
        R"({"tones":[],"categories":[],"sort":"name","seeded_default_categories":true})";
    write_file(path, content);
    GetParam().prepare(folder.path(), path);
    const std::string before = what_is_at(path);

    // What the child adds to `log` stays in the child's memory, so the log line and the notice
    // have to travel back inside the answer.
    const std::string answer = testing::in_child([&] {
        GetParam().in_child();
        auto store = store_at(path);
        // Loading first matters: it is the load that makes the later save refuse with the sentence
        // checked below. FailedRenameKeepsTheOldFileAndRemovesTheTemporaryOne saves over a folder
        // without loading and gets the rename's error instead.
        const bool empty = store.load_library_document() == library::LibraryDocument{};
        auto saved = store.save_library_document(one_tone());
        return std::string(empty ? "empty" : "loaded") + "\nsave: " + (saved ? "done" : saved.error()) +
               "\nnotice: " + store.load_notice().value_or("none") + "\nlog: " + (log.empty() ? "" : log[0]);
    });
    // Gives back the search permission one case takes away; without it the folder's contents could
    // not be looked up or removed.
    fs::permissions(folder.path(), fs::perms::owner_all);

    EXPECT_THAT(answer, StartsWith("empty\nsave: Brindmoor could not read your library file " +
                                   path.string() + ", so it left the file as it is"));
    EXPECT_THAT(answer, HasSubstr("\nnotice: Brindmoor could not read your library file " + path.string()));
    // The "_kept" event tells this outcome apart from "library_file_unreadable moved_to=", which
    // is logged when the file was renamed aside.
    EXPECT_THAT(answer, HasSubstr("\nlog: library_file_unreadable_kept error="));
    EXPECT_EQ(what_is_at(path), before);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FileThatCannotBeRead,
    ::testing::Values(ReadFailure{"folder_without_search_permission",
                                  [](const fs::path& folder, const fs::path&) {
                                      // Without the execute bit on the folder, looking up any name
                                      // in it fails with EACCES. Root is exempt from that check,
                                      // which is why this case has the child drop root first.
                                      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_write);
                                  },
                                  testing::drop_root},
                      ReadFailure{"input_output_error",
                                  [](const fs::path& folder, const fs::path& path) {
                                      // Reading a process's memory at address 0 fails with EIO.
                                      fs::rename(path, folder / "content");
                                      // "self" is resolved by whichever process opens the link, so
                                      // the child reads its own memory. Opening succeeds and only
                                      // the read fails.
                                      fs::create_symlink("/proc/self/mem", path);
                                  }},
                      ReadFailure{"no_descriptors_left", [](const fs::path&, const fs::path&) {},
                                  testing::exhaust_descriptors},
                      ReadFailure{"folder_in_its_place",
                                  [](const fs::path&, const fs::path& path) {
                                      fs::remove(path);
                                      fs::create_directory(path);
                                      write_file(path / "keep.txt", "mine");
                                  }}),
    [](const auto& info) { return std::string(info.param.what); });

// The clock stands still, so all three runs want the same stamp and the store has to add "-2" and
// "-3" to keep them apart.
TEST_F(FileLibraryStoreTest, SetAsideNamesNeverClash) {
    for (int run = 0; run < 3; ++run) {
        write_file(path, "broken " + std::to_string(run));
        (void)store_at(path).load_library_document();
    }
    EXPECT_EQ(names_in_folder(), (std::vector<std::string>{"library.json.unreadable-20261216T075300Z",
                                                           "library.json.unreadable-20261216T075300Z-2",
                                                           "library.json.unreadable-20261216T075300Z-3"}));
    // Run 2 is the third, so its text under "-3" shows that the suffixes follow the order of the
    // runs.
    EXPECT_EQ(read_file(folder / "library.json.unreadable-20261216T075300Z-3"), "broken 2");
}

TEST_F(FileLibraryStoreTest, AFileThatCannotBeSetAsideIsNeverOverwritten) {
    // Files of /proc cannot be renamed, and this one is no library.
    const fs::path kernel_file = "/proc/version";
    if (!fs::exists(kernel_file)) GTEST_SKIP() << "no /proc here";
    auto store = store_at(kernel_file);
    EXPECT_EQ(store.load_library_document(), library::LibraryDocument{});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], StartsWith("library_file_unreadable_kept error="));
    // Even an empty document is refused: after the load failed to move the file away, saving stays
    // blocked for this store.
    auto saved = store.save_library_document({});
    ASSERT_FALSE(saved.has_value());
    EXPECT_THAT(saved.error(),
                HasSubstr("file /proc/version or move it out of the way, so it will not overwrite it"));
    // The notice shown to the user and the refused save carry the same sentence.
    EXPECT_EQ(store.load_notice(), saved.error());
}

TEST_F(FileLibraryStoreTest, FailedRenameKeepsTheOldFileAndRemovesTheTemporaryOne) {
    // A folder that is not empty cannot be replaced by a file.
    fs::create_directory(path);
    write_file(path / "inside", "x");
    auto store = store_at(path);
    auto saved = store.save_library_document({});
    ASSERT_FALSE(saved.has_value());
    // 21 is EISDIR: the temporary file could be written, and the failure comes from renaming it
    // over the folder.
    EXPECT_EQ(saved.error(), "Is a directory (os error 21)");
    EXPECT_EQ(read_file(path / "inside"), "x");
    EXPECT_FALSE(fs::exists(folder / "library.json.tmp"));
}

TEST_F(FileLibraryStoreTest, FolderThatCannotBeCreatedFailsWithoutWriting) {
    // A plain file takes the place of the parent folder, so creating that folder must fail before
    // there is anywhere to write.
    write_file(folder / "data", "a file where a folder should be");
    auto store = store_at(folder / "data" / "library.json");
    auto saved = store.save_library_document({});
    ASSERT_FALSE(saved.has_value());
    EXPECT_THAT(saved.error(), HasSubstr("(os error "));
    EXPECT_EQ(read_file(folder / "data"), "a file where a folder should be");
}

// What an earlier run, or someone else, left at the temporary file's name.
struct LeftAtTemporaryName {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing. `outside` is
    // only a path; the case decides whether a file exists there.
    void (*leave)(const fs::path& temporary, const fs::path& outside);
};

class TemporaryNameTaken : public FileLibraryStoreTest,
                           public ::testing::WithParamInterface<LeftAtTemporaryName> {};

TEST_P(TemporaryNameTaken, SaveWritesAFreshFileAndNeverFollowsWhatIsThere) {
    // A second folder keeps the outside file out of names_in_folder().
    TempFolder elsewhere;
    const fs::path outside = elsewhere / "outside.txt";
    GetParam().leave(folder / "library.json.tmp", outside);
    // Noted before the save, as afterwards a file created through the dangling link could not be
    // told from one that was there already. It is true only for LinkToAFileOutside.
    const bool outside_existed = fs::exists(outside);

    auto store = store_at(path);
    ASSERT_TRUE(store.save_library_document(one_tone()).has_value());
    EXPECT_EQ(store_at(path).load_library_document(), one_tone());
    // symlink_status does not follow links, so a link renamed into the library's place would be
    // caught here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(names_in_folder(), std::vector<std::string>{"library.json"});
    if (outside_existed) {
        EXPECT_EQ(read_file(outside), "the user's own file");
    } else {
        EXPECT_FALSE(fs::exists(outside)) << "nothing is created through a dangling link";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, TemporaryNameTaken,
    ::testing::Values(LeftAtTemporaryName{"StaleFileOfACrash",
                                          [](const fs::path& temporary, const fs::path&) {
                                              write_file(temporary, "{\"tones\": [");
                                          }},
                      LeftAtTemporaryName{"LinkToAFileOutside",
                                          [](const fs::path& temporary, const fs::path& outside) {
                                              write_file(outside, "the user's own file");
                                              // Opening the temporary name for writing in the
                                              // ordinary way would follow this link and change the
                                              // user's file.
                                              fs::create_symlink(outside, temporary);
                                          }},
                      LeftAtTemporaryName{"DanglingLink",
                                          [](const fs::path& temporary, const fs::path& outside) {
                                              fs::create_symlink(outside, temporary);
                                          }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(FileLibraryStoreTest, TheLibraryAndItsFolderAreTheUsersAlone) {
    // A mask of 0 removes no permission bits, so the tight modes below must come from the store
    // and not from the caller's settings.
    const testing::ScopedUmask open_mask(0);

    const fs::path fresh = folder / "data" / "Brindmoor" / "library.json";
    ASSERT_TRUE(store_at(fresh).save_library_document(one_tone()).has_value());
    EXPECT_EQ(testing::permissions_of(fresh), testing::kOwnerOnlyFile);
    EXPECT_EQ(testing::permissions_of(fresh.parent_path()), testing::kOwnerOnlyFolder);
    // The upper folder was created by the same save and must be just as closed as the direct
    // parent.
    EXPECT_EQ(testing::permissions_of(fresh.parent_path().parent_path()), testing::kOwnerOnlyFolder);

    // As an earlier version left them: readable by everyone, and rewritten now.
    const fs::path older = folder / "older";
    fs::create_directory(older);
    fs::permissions(older, testing::kOpenFolder);
    write_file(older / "library.json", "{}");
    // Mode 0644 in a 0755 folder; after the save they must be 0600 and 0700, so existing folders
    // are tightened too.
    fs::permissions(older / "library.json",
                    testing::kOwnerOnlyFile | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(store_at(older / "library.json").save_library_document(one_tone()).has_value());
    EXPECT_EQ(testing::permissions_of(older / "library.json"), testing::kOwnerOnlyFile);
    EXPECT_EQ(testing::permissions_of(older), testing::kOwnerOnlyFolder);
}

TEST(UnreadableFileName, CarriesTheUtcStamp) {
    EXPECT_EQ(unreadable_file_name("library.json", fixed_time), "library.json.unreadable-20261216T075300Z");
}

TEST(OsErrorText, AddsTheSystemCode) {
    // Both the system and the generic category must give the same form: message, then the number
    // in brackets.
    EXPECT_EQ(os_error_text(std::error_code(28, std::system_category())),
              "No space left on device (os error 28)");
    EXPECT_EQ(os_error_text(std::error_code(2, std::generic_category())),
              "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace brindmoor::adapters
