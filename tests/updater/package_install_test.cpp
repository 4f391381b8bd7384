/*
 * Checks that a package is written to a temporary file, shown to a check, and only then put in the
 * program's place. Each test gets its own folder with a program holding "old", and judges the
 * result by the program's bytes and the number of files left.
 */
#include "updater/package_install.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace brindmoor::updater {
namespace {

namespace fs = std::filesystem;

struct InstallFixture : testing::Test {
    // The process id and the test name keep runs in parallel from sharing a folder.
    fs::path folder = fs::temp_directory_path() / ("package-install-" + std::to_string(::getpid()) + "-" +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path program = folder / "brindmoor";

    void SetUp() override {
        fs::create_directories(folder);
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before the test starts.
        std::ofstream(program, std::ios::binary) << "old";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string program_bytes() const {
        std::ifstream in(program, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::size_t files() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {})); }
};

TEST_F(InstallFixture, ChecksAPrivateFileBesideTheProgramBeforeItTakesItsPlace) {
    mode_t mode_at_check = 0;
    std::size_t files_at_check = 0;
    const auto installed = install_package(program, "new", [&](int fd) -> std::expected<void, std::string> {
        struct stat status{};
        fstat(fd, &status);
        // The mask drops the file type and keeps the permission bits, so the mode compares equal
        // to 0600.
        mode_at_check = status.st_mode & 07777;
        files_at_check = files();
        return {};
    });
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(mode_at_check, 0600u);
    EXPECT_EQ(files_at_check, 2u) << "the temporary file sits in the program's folder";
    EXPECT_EQ(program_bytes(), "new");
    // The file was private during the check, so the installation has to make it executable
    // afterwards.
    EXPECT_EQ(fs::status(program).permissions(), fs::perms(0755));
    EXPECT_EQ(files(), 1u);
}

TEST_F(InstallFixture, ARefusedCheckRemovesTheTemporaryFileAndKeepsTheProgram) {
    const auto installed = install_package(program, "new", [](int) -> std::expected<void, std::string> {
        return std::unexpected("refused");
    });
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), "refused");
    EXPECT_EQ(program_bytes(), "old");
    EXPECT_EQ(files(), 1u);
}

}  // namespace
}  // namespace brindmoor::updater
