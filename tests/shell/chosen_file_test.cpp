// The local path of what a file dialog answered, also when a portal answered a URI.

#include "shell/chosen_file.hpp"

#include <gtest/gtest.h>

#include "shell/gobject_ref.hpp"

namespace brindmoor::shell {
namespace {

// Any URI yields a GFile here, since g_file_new_for_uri does no I/O and never fails; whether it
// has a local path is decided in local_path_of.
std::expected<std::filesystem::path, std::string> local_path_of_uri(const char* uri) {
    const GObjectRef<GFile> file(g_file_new_for_uri(uri));
    return local_path_of(file.get());
}

TEST(LocalPathOf, LocalFilesAndFileUrisGiveTheirPath) {
    const GObjectRef<GFile> file(g_file_new_for_path("/tmp/backups/2025-03-01 09.15.02.json"));
    EXPECT_EQ(local_path_of(file.get()), std::filesystem::path("/tmp/backups/2025-03-01 09.15.02.json"));
    // The escape %20 must come back as a real space: the path names a file on disk, where
    // "report%20copy.json" would be a different name.
    EXPECT_EQ(local_path_of_uri("file:///tmp/backups/report%20copy.json"),
              std::filesystem::path("/tmp/backups/report copy.json"));
}

TEST(LocalPathOf, AUriWithoutALocalPathIsRefusedWithASentence) {
    for (const char* uri : {"https://files.example.com/backup.json", "sftp://nas.example.com/backup.json"}) {
        const auto path = local_path_of_uri(uri);
        // ASSERT leaves the test here if a path was given, because reading error() from an
        // expected that holds a value is undefined.
        ASSERT_FALSE(path) << uri;
        EXPECT_EQ(
            path.error(),
            "That file isn't on this computer, so it can't be opened. Copy it to a folder on this computer "
            "and choose it there.");
    }
}

}  // namespace
}  // namespace brindmoor::shell
