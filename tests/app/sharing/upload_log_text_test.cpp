/*
 * Checks the steps that prepare diagnostic text for upload, each called directly and on its own.
 * Log files are joined in order, and lines held in memory stand in when the files give nothing.
 * Text over the cap keeps only its newest part, the home folder is written as a tilde, and a
 * heading names the machine. Only the first group of tests writes to disk, through a fixture that
 * makes and removes its folder.
 */
#include "app/sharing/upload_log_text.hpp"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <fstream>

namespace brindmoor::app {
namespace {

namespace fs = std::filesystem;

class CollectLogTextTest : public ::testing::Test {
  protected:
    // The process id keeps test processes running side by side apart. Tests within one process
    // share this name, so TearDown has to remove what each one wrote.
    fs::path folder = fs::temp_directory_path() / ("brindmoor-upload-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    fs::path write(const char* name, std::string_view text) {
        // The temporary stream closes at the end of this statement, so the text can be read back
        // once the path is returned.
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }
    static std::string memory() { return "memory 1\nmemory 2\n"; }
};

TEST_F(CollectLogTextTest, JoinsReadableFilesInOrderWithNothingBetween) {
    const auto previous = write("brindmoor.log.1", "old line\n");
    const auto current = write("brindmoor.log", "new line\n");
    EXPECT_EQ(collect_log_text({previous, current}, memory), "old line\nnew line\n");
    EXPECT_EQ(collect_log_text({folder / "missing", current}, memory), "new line\n");
}

TEST_F(CollectLogTextTest, InvalidUtf8BecomesReplacementCharacters) {
    // The literal is split so that b is not taken as another hex digit of the escape. FF never
    // occurs in UTF-8, and this one byte becomes the three bytes of U+FFFD.
    const auto file = write("brindmoor.log", "a\xFF" "b\n");
    EXPECT_EQ(collect_log_text({file}, memory), "a\xEF\xBF\xBD" "b\n");
}

TEST_F(CollectLogTextTest, MemoryLinesWhenTheFilesGiveNothing) {
    const auto empty = write("brindmoor.log", "");
    EXPECT_EQ(collect_log_text({}, memory), memory());
    // A file that exists but is empty counts the same as a missing one.
    EXPECT_EQ(collect_log_text({empty, folder / "missing"}, memory), memory());
    EXPECT_EQ(collect_log_text({}, [] { return std::string(); }), "");
}

TEST(KeptUploadText, KeepsTheNewestWholeLines) {
    ASSERT_EQ(kUploadTruncationMarker.size(), 55u);

    const std::string exact(kUploadCap, 'x');
    EXPECT_EQ(kept_upload_text(exact), exact);

    // One byte over: the window starts one byte in; the text after its first newline stays.
    std::string over = "ab\n" + std::string(kUploadCap - 2, 'y');
    // 3 + (cap - 2) is cap + 1. The window drops "a" and starts at "b", the rest of a cut line, so
    // that goes too.
    ASSERT_EQ(over.size(), kUploadCap + 1);
    EXPECT_EQ(kept_upload_text(over), std::string(kUploadCap - 2, 'y'));

    // No newline in the window: the window itself, moved to a character boundary.
    std::string no_newline = "\xC3\xA9" + std::string(kUploadCap - 1, 'z');
    // The window would start at A9, the second byte of a two-byte character, so that byte is
    // dropped as well.
    ASSERT_EQ(no_newline.size(), kUploadCap + 1);
    EXPECT_EQ(kept_upload_text(no_newline), std::string(kUploadCap - 1, 'z'));

    std::string long_text(3 * kUploadCap, 'q');
    for (std::size_t i = 0; i < long_text.size(); i += 100) long_text[i] = '\n';
    EXPECT_LE(kept_upload_text(long_text).size(), kUploadCap);
}

TEST(WithoutHomeFolder, WritesTheHomeFolderAsTilde) {
    const struct {
        std::string_view text;
        // May end in a slash, as in the second row. Empty and "/" change nothing.
        std::string_view home;
        std::string_view expected;
    } cases[] = {
        {"log=/home/alice/.local/state/x/logs\n", "/home/alice", "log=~/.local/state/x/logs\n"},
        {"cwd /home/alice\nhome=\"/home/alice\" (/home/alice)", "/home/alice/", "cwd ~\nhome=\"~\" (~)"},
        {"/home/alice/a /home/alice/b", "/home/alice", "~/a ~/b"},
        // Another folder whose name only starts like it is left alone.
        {"/home/alice2/x /home/alice.old /home/alice-b /home/aliceé", "/home/alice",
         "/home/alice2/x /home/alice.old /home/alice-b /home/aliceé"},
        {"/home/alice/x", "", "/home/alice/x"},
        {"/usr/lib /x", "/", "/usr/lib /x"},
        {"no home here", "/home/alice", "no home here"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(without_home_folder(std::string(c.text), c.home), c.expected) << c.text;
    }
}

TEST(UploadHeading, NamesTheMachineTheProgramRunsOn) {
    EXPECT_EQ(upload_heading("aarch64"), "Brindmoor diagnostics (linux aarch64)\n");
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    EXPECT_EQ(upload_heading(), upload_heading(names.machine));
}

}  // namespace
}  // namespace brindmoor::app
