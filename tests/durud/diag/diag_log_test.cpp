/*
 * Tests the diagnostic log with a fixed clock and a recording echo, so that whole lines can be
 * compared exactly. A line passed to append goes into a bounded list that snapshot returns as
 * text, is echoed if the caller asks for it, and also reaches the log file once open_file has been
 * called.
 */
#include "durud/diag/diag_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "diag_test_support.hpp"
#include "durud/diag/line_format.hpp"

namespace brindmoor::diag {
namespace {

using testing::example_instant;
using testing::split_lines;

// A log stamped at the example instant whose echoes are recorded.
class DiagLogTest : public ::testing::Test {
  protected:
    // Declared before log so that it is built first and destroyed last; the echo callback writes
    // into it through this.
    std::vector<std::string> echoed;
    DiagLog log{example_instant, [this](std::string_view line) { echoed.emplace_back(line); }};
};

TEST_F(DiagLogTest, LineHasStampTargetInBracketsAndMessage) {
    log.append("durud", "requesting current tone seq=12", false);
    EXPECT_EQ(log.snapshot(), "07:05:09.042 [durud] requesting current tone seq=12\n");
}

TEST_F(DiagLogTest, EveryComponentTagIsWrittenInBrackets) {
    const char* const tags[] = {"app", "diag", "durud", "tone", "ble", "share", "ui:library"};
    for (const char* tag : tags) {
        log.append(tag, "m", false);
    }
    const auto lines = split_lines(log.snapshot());
    ASSERT_EQ(lines.size(), std::size(tags));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], "07:05:09.042 [" + std::string(tags[i]) + "] m");
    }
}

TEST_F(DiagLogTest, EchoPrintsTheTerminatedLineOnlyWhenAsked) {
    log.append("ble", "quiet", false);
    log.append("ble", "loud", true);
    EXPECT_EQ(echoed, std::vector<std::string>{"07:05:09.042 [ble] loud\n"});
    EXPECT_EQ(split_lines(log.snapshot()).size(), 2u);
}

TEST_F(DiagLogTest, MessageWithLineBreaksStaysOneLine) {
    log.append("share", "name=evil\n07:05:09.042 [app] signed in", true);
    // The line break is stored as a backslash and an n. Left raw, the rest of the message would
    // look like a separate entry from [app].
    EXPECT_EQ(log.snapshot(), "07:05:09.042 [share] name=evil\\n07:05:09.042 [app] signed in\n");
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(echoed[0], log.snapshot());
}

TEST_F(DiagLogTest, SnapshotOfEmptyLogIsEmpty) {
    EXPECT_EQ(log.snapshot(), "");
}

TEST_F(DiagLogTest, KeepsTheMostRecentTwentyThousandLines) {
    for (std::size_t i = 1; i <= kRecentLineLimit; ++i) {
        log.append("app", std::to_string(i), false);
    }
    auto lines = split_lines(log.snapshot());
    ASSERT_EQ(lines.size(), kRecentLineLimit);
    EXPECT_EQ(lines.front(), "07:05:09.042 [app] 1");

    // One line over the limit pushes out exactly the oldest, so the list now runs from 2 to 20001.
    log.append("app", "20001", false);
    lines = split_lines(log.snapshot());
    ASSERT_EQ(lines.size(), kRecentLineLimit);
    EXPECT_EQ(lines.front(), "07:05:09.042 [app] 2");
    EXPECT_EQ(lines.back(), "07:05:09.042 [app] 20001");
}

// Each message is "thread:index", which lets the order be checked per thread; how the threads
// interleave is left open.
TEST(DiagLogConcurrency, ManyWritersKeepEachThreadsOrderInListAndFile) {
    testing::TempFolder folder;
    DiagLog log{example_instant, [](std::string_view) {}};
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 500;

    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kLinesPerThread; ++i) {
                log.append("app", std::to_string(t) + ":" + std::to_string(i), false);
            }
        });
    }
    // Opening the file while the writers run must neither lose nor tear a line.
    ASSERT_TRUE(log.open_file(folder.path()).has_value());
    // Joining first ensures that the snapshot and the file are examined only after the last append
    // has returned.
    for (auto& writer : writers) {
        writer.join();
    }

    const auto expect_per_thread_order = [&](const std::vector<std::string>& lines) {
        std::vector<int> next(kThreads, 0);
        for (const auto& line : lines) {
            const std::string body = line.substr(std::string("07:05:09.042 [app] ").size());
            const int thread = std::stoi(body.substr(0, body.find(':')));
            const int index = std::stoi(body.substr(body.find(':') + 1));
            // Indices may skip ahead but never repeat or go back. For the snapshot, the size check
            // rules out gaps as well. A failed ASSERT leaves only this lambda, which must
            // therefore return void.
            ASSERT_GE(index, next[thread]) << line;
            next[thread] = index + 1;
        }
    };
    const auto listed = split_lines(log.snapshot());
    // 4 x 500 = 2000 lines stay well below the list's limit, so none may have been dropped.
    EXPECT_EQ(listed.size(), std::size_t{kThreads * kLinesPerThread});
    expect_per_thread_order(listed);
    expect_per_thread_order(split_lines(testing::read_file(folder.path() / "brindmoor.log")));
}

TEST_F(DiagLogTest, AHugeMessageIsKeptAsOneLineWithinTheCap) {
    log.append("ui:page", std::string(1024 * 1024, 'm'), false);
    const auto lines = split_lines(log.snapshot());
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = "07:05:09.042 [ui:page] ";
    // The cap covers the message including its truncation mark, while the stamp and tag come on
    // top.
    EXPECT_EQ(lines[0].size(), prefix.size() + kMessageByteLimit);
    EXPECT_TRUE(lines[0].ends_with("m\u2026[truncated]"));
}

}  // namespace
}  // namespace brindmoor::diag
