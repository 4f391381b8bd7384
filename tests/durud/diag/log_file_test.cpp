/*
 * Drives a DiagLog against real files in a temporary folder: opening, replaying earlier lines,
 * rotating a full file and carrying on when a file operation fails. Lines are kept in memory
 * first; open_file writes them out, and later appends go to both places. Rotation is decided
 * before a line is written, by moving brindmoor.log to brindmoor.log.1 and starting a new file.
 * The failure tests block one step of that path and then check both the files and the snapshot,
 * since a line that cannot be written must still be found in memory.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "diag_test_support.hpp"
#include "durud/diag/diag_log.hpp"
#include "durud/diag/log_file_sink.hpp"

namespace brindmoor::diag {
namespace {

namespace fs = std::filesystem;
using testing::example_instant;
using testing::read_file;
using testing::split_lines;

// Every line in these tests is "07:05:09.042 [app] <message>" plus a line feed.
constexpr std::size_t kStampAndTag = std::string_view("07:05:09.042 [app] ").size();

// Each test gets its own empty folder and its own log with a fixed clock, so whole files can be
// compared with literal text.
class LogFileTest : public ::testing::Test {
  protected:
    fs::path current() const { return folder.path() / "brindmoor.log"; }
    fs::path previous() const { return folder.path() / "brindmoor.log.1"; }

    // An existing log file of the given length, as left by an earlier run.
    void existing_log_of(std::uintmax_t length) {
        { std::ofstream create(current()); }
        // resize_file extends the empty file with zero bytes, so a test gets a file of megabytes
        // without writing them.
        fs::resize_file(current(), length);
    }

    // ASSERT_TRUE returns only from this helper; the test body goes on after a failed open, with
    // the failure recorded.
    void open() { ASSERT_TRUE(log.open_file(folder.path()).has_value()); }

    // Declared before the log, so it is destroyed after it: the folder is removed only once the
    // log is gone.
    testing::TempFolder folder;
    DiagLog log{example_instant, [](std::string_view) {}};
};

TEST_F(LogFileTest, OpenReturnsPreviousThenCurrentPathAndCreatesMissingFolders) {
    const fs::path nested = folder.path() / "state" / "brindmoor" / "logs";
    const auto paths = log.open_file(nested);
    ASSERT_TRUE(paths.has_value());
    // The previous file's path is reported even though that file does not exist yet.
    EXPECT_EQ(*paths, (LogFilePaths{nested / "brindmoor.log.1", nested / "brindmoor.log"}));
    EXPECT_TRUE(fs::is_regular_file(nested / "brindmoor.log"));
    EXPECT_FALSE(fs::exists(nested / "brindmoor.log.1"));
}

TEST_F(LogFileTest, LinesBeforeOpeningReachTheFileFirstAndInOrder) {
    log.append("app", "early one", false);
    log.append("app", "early two", false);
    open();
    log.append("app", "late", false);
    EXPECT_EQ(read_file(current()),
              "07:05:09.042 [app] early one\n07:05:09.042 [app] early two\n07:05:09.042 [app] late\n");
    // File and memory hold the same bytes, as long as nothing was in the file before and no
    // rotation took place.
    EXPECT_EQ(read_file(current()), log.snapshot());
}

TEST_F(LogFileTest, AppendsToTheLogOfAnEarlierRun) {
    { std::ofstream(current()) << "earlier run\n"; }
    open();
    log.append("app", "this run", false);
    EXPECT_EQ(read_file(current()), "earlier run\n07:05:09.042 [app] this run\n");
}

TEST_F(LogFileTest, CreatedFilesAreReadableByTheUserOnly) {
    constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const mode_t saved = ::umask(0);  // the mode must not depend on the caller's umask
    open();
    const auto created = fs::status(current()).permissions();

    // Fills the file to the limit so that the file created by the rotation has its mode checked
    // too, not just the one from the first open.
    fs::resize_file(current(), kLogRotationBytes);
    open();  // sees the full file, so the next line starts a fresh one
    log.append("app", "after rotation", false);
    ::umask(saved);

    EXPECT_EQ(created, kOwnerOnly);
    ASSERT_TRUE(fs::exists(previous()));
    EXPECT_EQ(fs::status(current()).permissions(), kOwnerOnly);
}

// The size is checked before a line is written, not after. At one byte under the limit, "fits"
// still goes in and carries the file to limit - 1 + 19 + 4 + 1, which is 23 bytes over. The next
// line finds the file full and goes into a fresh one, so a file can pass the limit by up to one
// line.
TEST_F(LogFileTest, FileOneByteShortOfTheLimitTakesOneMoreLineThenRotates) {
    existing_log_of(kLogRotationBytes - 1);
    open();

    log.append("app", "fits", false);
    EXPECT_FALSE(fs::exists(previous()));
    EXPECT_EQ(fs::file_size(current()), kLogRotationBytes - 1 + kStampAndTag + 4 + 1);

    log.append("app", "fresh", false);
    ASSERT_TRUE(fs::exists(previous()));
    EXPECT_EQ(fs::file_size(previous()), kLogRotationBytes - 1 + kStampAndTag + 4 + 1);
    EXPECT_TRUE(read_file(previous()).ends_with("07:05:09.042 [app] fits\n"));
    EXPECT_EQ(read_file(current()), "07:05:09.042 [app] fresh\n");
}

// The backlog is written inside open_file and follows the same size check, so the old file is
// moved aside before any backlog line is added to it.
TEST_F(LogFileTest, OversizedLogRotatesOnTheFirstBacklogLine) {
    existing_log_of(3 * 1024 * 1024);
    log.append("app", "backlog", false);
    open();
    EXPECT_EQ(fs::file_size(previous()), 3u * 1024 * 1024);
    EXPECT_EQ(read_file(current()), "07:05:09.042 [app] backlog\n");
}

TEST_F(LogFileTest, SecondRotationReplacesThePreviousFile) {
    { std::ofstream(previous()) << "from long ago\n"; }
    existing_log_of(kLogRotationBytes);
    open();
    log.append("app", "first of new file", false);
    // The size shows that the old log took the place of the short "from long ago" file.
    EXPECT_EQ(fs::file_size(previous()), kLogRotationBytes);

    // Fill the new file to the limit with 64 KiB lines; the line after that rotates.
    const std::string filler(64 * 1024 - kStampAndTag - 1, 'x');
    // The filler leaves room for stamp, tag and line feed, so each round adds exactly 65,536
    // bytes. The loop ends at the first size at or over the limit, which is why the full size is
    // read afterwards instead of being assumed.
    while (fs::file_size(current()) < kLogRotationBytes) {
        log.append("app", filler, false);
    }
    const auto full_size = fs::file_size(current());
    log.append("app", "second rotation", false);

    EXPECT_EQ(fs::file_size(previous()), full_size);
    EXPECT_TRUE(read_file(previous()).starts_with("07:05:09.042 [app] first of new file\n"));
    EXPECT_EQ(read_file(current()), "07:05:09.042 [app] second rotation\n");
}

// The note the log keeps, once, when its file stops taking lines.
constexpr std::string_view kStoppedNote = "[diag] log file is full and could not be rotated";

// Counts lines that contain the note; each comparison adds 0 or 1.
std::size_t stopped_notes(const std::string& snapshot) {
    std::size_t count = 0;
    for (const auto& line : split_lines(snapshot)) count += line.find(kStoppedNote) != std::string::npos;
    return count;
}

// When the move fails, the full file keeps its size and the lines live only in memory, along with
// a single note however many lines are held back. Each append tries the move again, so once the
// blocker is gone the next line rotates. The lines held back are not written later: the new file
// starts with the line that succeeded.
TEST_F(LogFileTest, FailedMoveHoldsLinesBackInsteadOfGrowingTheFullFile) {
    fs::create_directories(previous() / "blocker");  // a non-empty folder cannot be replaced by a file
    existing_log_of(kLogRotationBytes);
    open();
    log.append("app", "held back", false);
    log.append("app", "held back too", false);
    EXPECT_TRUE(fs::is_directory(previous()));
    EXPECT_EQ(fs::file_size(current()), kLogRotationBytes);
    const std::string kept = log.snapshot();
    EXPECT_NE(kept.find("[app] held back too"), std::string::npos) << "the lines stay in memory";
    EXPECT_EQ(stopped_notes(kept), 1u);

    fs::remove_all(previous());
    log.append("app", "rotated at last", false);
    EXPECT_EQ(fs::file_size(previous()), kLogRotationBytes);
    EXPECT_EQ(read_file(current()), "07:05:09.042 [app] rotated at last\n");
}

// Lets the process open no more files while it lives: the soft descriptor limit sits at
// the lowest free descriptor.
class NoFreeDescriptors {
  public:
    NoFreeDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // dup returns the lowest free descriptor N. A soft limit of N allows only numbers below N,
        // and those are all in use, so the next open fails while files already open keep working.
        const int lowest_free = ::dup(0);
        ::close(lowest_free);
        const rlimit none{static_cast<rlim_t>(lowest_free), saved_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    }
    // Only the soft limit was lowered, so the saved value can be set again without special rights.
    ~NoFreeDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

  private:
    rlimit saved_{};
};

// Here the move succeeds and only the opening of the new file fails. The log must then let go of
// its old handle, because that handle now belongs to brindmoor.log.1 and a write through it would
// make the moved file grow.
TEST_F(LogFileTest, FailedReopenAfterTheMoveNeverWritesIntoTheMovedFile) {
    existing_log_of(kLogRotationBytes);
    open();
    {
        // The inner block matters: the limit must be restored before the checks below and the last
        // append open files again.
        const NoFreeDescriptors exhausted;
        log.append("app", "held back", false);
    }
    EXPECT_EQ(fs::file_size(previous()), kLogRotationBytes);
    EXPECT_FALSE(fs::exists(current()));
    EXPECT_NE(log.snapshot().find("[app] held back\n"), std::string::npos);
    EXPECT_EQ(stopped_notes(log.snapshot()), 1u);

    log.append("app", "fresh file", false);
    EXPECT_EQ(fs::file_size(previous()), kLogRotationBytes);
    EXPECT_EQ(read_file(current()), "07:05:09.042 [app] fresh file\n");
}

// The lines are appended with echo off, so the note is the one text that may reach the echo
// function, and three failed writes must produce it once.
TEST_F(LogFileTest, StoppedFileIsToldOnStandardErrorOnce) {
    fs::create_directories(previous() / "blocker");
    existing_log_of(kLogRotationBytes);
    std::string echoed;
    DiagLog quiet{example_instant, [&](std::string_view line) { echoed += line; }};
    ASSERT_TRUE(quiet.open_file(folder.path()).has_value());
    for (int i = 0; i < 3; ++i) quiet.append("app", "held back", false);
    EXPECT_EQ(stopped_notes(echoed), 1u);
    EXPECT_EQ(split_lines(echoed).size(), 1u) << echoed;
}

// The new folder's file receives everything kept in memory, so "one" appears in both files while
// "two" goes only to the new one.
TEST_F(LogFileTest, ReopeningMovesLaterLinesToTheNewFolder) {
    testing::TempFolder other;
    open();
    log.append("app", "one", false);
    ASSERT_TRUE(log.open_file(other.path()).has_value());
    log.append("app", "two", false);
    EXPECT_EQ(read_file(current()), "07:05:09.042 [app] one\n");
    EXPECT_EQ(read_file(other.path() / "brindmoor.log"), "07:05:09.042 [app] one\n07:05:09.042 [app] two\n");
}

struct OpenFailureCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing and get
    // the folder as an argument.
    void (*prepare)(const fs::path& folder);
    const char* log_folder;  // relative to the temporary folder
};

TEST_F(LogFileTest, OpenFailuresAreReportedAndTheLogGoesOnInMemory) {
    const OpenFailureCase cases[] = {
        {"folder path runs through a file", [](const fs::path& f) { std::ofstream(f / "plain-file") << "x"; },
         "plain-file/logs"},
        {"folder path is a file", [](const fs::path& f) { std::ofstream(f / "plain-file") << "x"; },
         "plain-file"},
        {"log file name is taken by a folder",
         [](const fs::path& f) { fs::create_directories(f / "logs" / "brindmoor.log"); }, "logs"},
    };
    for (const auto& c : cases) {
        testing::TempFolder scratch;
        c.prepare(scratch.path());
        DiagLog fresh{example_instant, [](std::string_view) {}};
        fresh.append("app", "before", false);

        const auto opened = fresh.open_file(scratch.path() / c.log_folder);
        ASSERT_FALSE(opened.has_value()) << c.name;
        EXPECT_FALSE(opened.error().message().empty()) << c.name;

        fresh.append("app", "after", false);
        // Two lines means that "before" survived, "after" was taken, and the failed open added no
        // line of its own.
        EXPECT_EQ(split_lines(fresh.snapshot()).size(), 2u) << c.name;
    }
}

// A new file has to be opened successfully before the old one is given up, so a failed switch does
// not cost the log its working file.
TEST_F(LogFileTest, FailedReopenKeepsTheFileOpenedBefore) {
    open();
    fs::create_directories(folder.path() / "taken" / "brindmoor.log");
    ASSERT_FALSE(log.open_file(folder.path() / "taken").has_value());
    log.append("app", "kept", false);
    EXPECT_EQ(read_file(current()), "07:05:09.042 [app] kept\n");
}

}  // namespace
}  // namespace brindmoor::diag
