// The order in which migration puts files on disk, seen by standing in for the C
// library's fsync and rename in this test program (its own executable, so no other
// test runs with them).
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/data_dir/migration.hpp"
#include "folder_fixture.hpp"

namespace {

std::mutex seen_mutex;
std::vector<std::string> seen;  // guarded by seen_mutex

void note(std::string step) {
    std::lock_guard lock(seen_mutex);
    seen.push_back(std::move(step));
}

}  // namespace

// Records which path is being flushed, then does the real work. The link in `/proc/self/fd` names
// the file behind the descriptor; readlink adds no terminating zero, so its length is used, and a
// failure gives an empty path. The direct system call is needed because calling `fsync` here would
// call this function again.
extern "C" int fsync(int fd) {
    char target[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    note("flush " + std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0));
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int rename(const char* from, const char* to) {
    note("rename " + std::string(from) + " to " + to);
    // With AT_FDCWD on both sides this behaves like a plain rename, again without calling itself.
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

namespace brindmoor::app {
namespace {

using MigrationOnDisk = FolderFixture;

TEST_F(MigrationOnDisk, FlushesEachCopyBeforeItsRenameAndTheFolderAfter) {
    const auto older = root / "older";
    write(older / "preferences.json", "{}");
    write(older / "Backups" / "one.json", "backup");
    write(older / "library.json", "library");
    // The paths read from `/proc` have their links resolved, while renames are noted as they were
    // passed. A canonical path makes both agree even if the temporary folder is reached through a
    // link.
    const auto data = fs::canonical(root) / "data";
    {
        // The block ends before the migration starts, because `note` takes the same mutex and
        // would otherwise wait for ever.
        std::lock_guard lock(seen_mutex);
        seen.clear();
    }

    ASSERT_TRUE(migrate_user_files(older, data));

    const std::string d = data.string();
    std::lock_guard lock(seen_mutex);
    // Flushing the copy first means the final name never refers to contents not yet on disk;
    // flushing the folder makes the rename itself last. The library goes last, so a stop part-way
    // leaves a data folder without it.
    EXPECT_THAT(seen, testing::ElementsAre(
                          "flush " + d + "/preferences.json.migrating",
                          "rename " + d + "/preferences.json.migrating to " + d + "/preferences.json",
                          "flush " + d,
                          "flush " + d + "/Backups/one.json.migrating",
                          "rename " + d + "/Backups/one.json.migrating to " + d + "/Backups/one.json",
                          "flush " + d + "/Backups",
                          "flush " + d + "/library.json.migrating",
                          "rename " + d + "/library.json.migrating to " + d + "/library.json",
                          "flush " + d));
}

}  // namespace
}  // namespace brindmoor::app
