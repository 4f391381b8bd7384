#include "app/data_dir/migration.hpp"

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
    EXPECT_TRUE(tree(root).empty());
}

TEST_F(CopyViaMigrating, FailedRenameRemovesTheTemporary) {
    write(root / "source", "new");
    write(root / "dest" / "occupied", "a folder that is not empty cannot be replaced by a file");
    ASSERT_FALSE(copy_via_migrating(root / "source", root / "dest"));
    EXPECT_THAT(tree(root), ElementsAre("dest", "dest/occupied", "source"));
}

}  // namespace
}  // namespace brindmoor::app
