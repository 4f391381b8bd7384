/*
 * Tests the copying beneath the start-up migration, both for one file and for a whole older
 * folder. A single copy is written under the destination's name plus `.migrating` and then renamed
 * into place, so the cases put obstacles at the source, at the temporary name and at the
 * destination. The last test runs the full migration and looks at the permissions it leaves.
 */
#include "app/data_dir/migration.hpp"

#include "adapters/library_file_store/temp_folder.hpp"
#include "folder_fixture.hpp"

#include <gmock/gmock.h>

namespace brindmoor::app {
namespace {

using testing::ElementsAre;

using CopyViaMigrating = FolderFixture;

TEST_F(CopyViaMigrating, ReplacesTheDestinationAndAnEarlierTemporary) {
    write(root / "source", "new");
    write(root / "dest", "old");
    write(root / "dest.migrating", "left over from a failed run");
    ASSERT_TRUE(copy_via_migrating(root / "source", root / "dest"));
    EXPECT_EQ(read(root / "dest"), "new");
    EXPECT_THAT(tree(root), ElementsAre("dest", "source"));
}

TEST_F(CopyViaMigrating, MissingSourceIsAnError) {
    const auto copied = copy_via_migrating(root / "absent", root / "dest");
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), std::errc::no_such_file_or_directory);
    // The failed copy leaves neither a destination nor a temporary behind.
    EXPECT_TRUE(tree(root).empty());
}

TEST_F(CopyViaMigrating, FailedRenameRemovesTheTemporary) {
    write(root / "source", "new");
    // The copy itself can be written, but a file cannot be renamed over a folder, so the failure
    // comes at the last step.
    write(root / "dest" / "occupied", "a folder that is not empty cannot be replaced by a file");
    ASSERT_FALSE(copy_via_migrating(root / "source", root / "dest"));
    EXPECT_THAT(tree(root), ElementsAre("dest", "dest/occupied", "source"));
}

TEST_F(CopyViaMigrating, NeverWritesThroughALinkAtTheTemporaryName) {
    write(root / "source", "new");
    write(root / "outside", "the user's own file");
    // Opening the temporary name for writing would follow this link and overwrite `outside`, so
    // the link has to go before the copy is written.
    fs::create_symlink(root / "outside", root / "dest.migrating");
    ASSERT_TRUE(copy_via_migrating(root / "source", root / "dest"));
    EXPECT_EQ(read(root / "dest"), "new");
    EXPECT_EQ(read(root / "outside"), "the user's own file");
    // A rename moves a link as it is, so a link kept at the temporary name would have ended up as
    // `dest`.
    EXPECT_FALSE(fs::is_symlink(root / "dest"));
}

using MigrateUserFiles = FolderFixture;

TEST_F(MigrateUserFiles, CopiesAreTheUsersAloneWhateverTheOlderFolderAllowed) {
    namespace files = adapters::testing;
    // With no bits masked, new files and folders get exactly the permissions the code asks for; a
    // strict mask could make the checks below pass by chance.
    const files::ScopedUmask open_mask(0);
    const auto older = root / "older";
    write(older / "preferences.json", "{}");
    write(older / "Backups" / "one.json", "backup");
    write(older / "library.json", "library");
    // Opens up the sources, files being readable by group and others, so a copy that took over
    // their permissions would fail below.
    for (const auto& entry : fs::recursive_directory_iterator(older)) {
        fs::permissions(entry.path(), entry.is_directory() ? files::kOpenFolder
                                                           : files::kOwnerOnlyFile | fs::perms::group_read |
                                                                 fs::perms::others_read);
    }
    const auto data = root / "data";

    ASSERT_TRUE(migrate_user_files(older, data));

    for (const auto* name : {"preferences.json", "Backups/one.json", "library.json"}) {
        EXPECT_EQ(files::permissions_of(data / name), files::kOwnerOnlyFile) << name;
    }
    // Both folders are made by the migration and must be closed to others too, whatever `older`
    // allowed.
    EXPECT_EQ(files::permissions_of(data), files::kOwnerOnlyFolder);
    EXPECT_EQ(files::permissions_of(data / "Backups"), files::kOwnerOnlyFolder);
    EXPECT_EQ(read(data / "Backups" / "one.json"), "backup");
}

}  // namespace
}  // namespace brindmoor::app
