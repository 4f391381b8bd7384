/*
 * Checks the free functions that write to the one log of the process: diag_log, ble_log,
 * diag_snapshot and diag_init. Lines from other tests may already be there, so the checks look at
 * the end of the snapshot or search for their own text. Echoed lines are caught by capturing
 * standard error around a single call.
 */
#include <gtest/gtest.h>

#include <string>

#include "diag_test_support.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::diag {
namespace {

// The process log is shared by every test in this program, so these tests only
// look at the lines they add themselves.

TEST(ProcessLog, DiagLogAppendsToTheSnapshot) {
    diag_log("app", "process log works", false);
    const std::string snapshot = diag_snapshot();
    EXPECT_TRUE(snapshot.ends_with(" [app] process log works\n")) << snapshot;
    // Repeated calls must return the same object, or lines would be spread over several logs.
    EXPECT_EQ(&process_log(), &process_log());
}

TEST(ProcessLog, BleLogUsesTheBleTagAndEchoesPerTheDebugSwitch) {
    ::testing::internal::CaptureStderr();
    ble_log("rx 0a0b");
    const std::string echoed = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(diag_snapshot().ends_with(" [ble] rx 0a0b\n"));
    // The line is kept in either case; the switch only decides whether it is echoed, so the test
    // holds for both settings.
    EXPECT_EQ(echoed.ends_with(" [ble] rx 0a0b\n"), ble_debug_enabled()) << echoed;
}

TEST(ProcessLog, EchoedLinesGoToStandardError) {
    ::testing::internal::CaptureStderr();
    diag_log("diag", "log file sink unavailable: No such file or directory", true);
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    // The first 12 characters are the time stamp, such as 07:05:09.042, which comes from the real
    // clock and differs on each run.
    EXPECT_EQ(echoed.substr(12), " [diag] log file sink unavailable: No such file or directory\n");
}

TEST(ProcessLog, InitOpensTheProcessLogFile) {
    testing::TempFolder folder;
    diag_log("app", "before init", false);
    const auto paths = diag_init(folder.path());
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ(paths->previous, folder.path() / "brindmoor.log.1");
    EXPECT_EQ(paths->current, folder.path() / "brindmoor.log");
    diag_log("app", "after init", false);
    const std::string text = testing::read_file(paths->current);
    // A missing "after" line would give npos and still pass this comparison, so the next check is
    // needed as well.
    EXPECT_LT(text.find(" [app] before init\n"), text.find(" [app] after init\n"));
    EXPECT_NE(text.find(" [app] after init\n"), std::string::npos);
}

// A regular file stands where a parent folder is needed, so the log folder cannot be created and
// diag_init must return an error.
TEST(ProcessLog, InitReportsAnUnusableFolder) {
    testing::TempFolder folder;
    std::ofstream(folder.path() / "file") << "x";
    EXPECT_FALSE(diag_init(folder.path() / "file" / "logs").has_value());
}

}  // namespace
}  // namespace brindmoor::diag
