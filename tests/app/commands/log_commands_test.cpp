/*
 * Checks ui_log by calling it and then reading the in-memory diagnostic log that it writes to. The
 * tests cover the form of the line, the caps on tag and message, and a call that is rejected.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/commands/command_areas.hpp"
#include "command_fixture.hpp"
#include "durud/diag/diag.hpp"
#include "durud/diag/line_format.hpp"

namespace brindmoor::app::commands {
namespace {

using testing::CommandFixture;

// The last line of the in-memory log, without its line end.
std::string last_line() {
    // For "a\nb\n" this gives "b". With a single line rfind finds nothing, and npos + 1 wraps to
    // 0, which keeps the whole line.
    std::string lines = diag::diag_snapshot();
    if (!lines.empty()) lines.pop_back();
    return lines.substr(lines.rfind('\n') + 1);
}

TEST_F(CommandFixture, UiLogWritesOneLineUnderTheTag) {
    EXPECT_EQ(call("ui_log", R"({"tag":"library","message":"saved"})"), shell::CommandResult("null"));
    EXPECT_TRUE(last_line().ends_with("[ui:library] saved")) << last_line();
    // Spaces and colons in a tag are kept as they are.
    EXPECT_EQ(call("ui_log", R"({"tag":"a b:c","message":"x"})"), shell::CommandResult("null"));
    EXPECT_TRUE(last_line().ends_with("[ui:a b:c] x")) << last_line();
}

TEST_F(CommandFixture, UiLogCapsAHugeMessageAndTag) {
    const std::string message(1024 * 1024, 'm');
    EXPECT_EQ(call("ui_log", R"({"tag":"t","message":")" + message + "\"}"), shell::CommandResult("null"));
    const std::string line = last_line();
    // The extra 64 bytes leave room for what precedes the message.
    EXPECT_LE(line.size(), diag::kMessageByteLimit + 64);
    EXPECT_TRUE(line.ends_with(diag::kTruncationMarker)) << line.substr(0, 80);

    const std::string tag(100, 't');
    EXPECT_EQ(ui_log_component(tag), "ui:" + diag::cap_text(tag, 64));
    // The 64-byte cap applies to the tag alone; "ui:" adds three.
    EXPECT_LE(ui_log_component(tag).size(), 3u + 64u);
    EXPECT_EQ(ui_log_component(""), "ui:");
}

TEST_F(CommandFixture, UiLogWithoutAMessageWritesNothing) {
    const std::string before = diag::diag_snapshot();
    EXPECT_EQ(
        call("ui_log", R"({"tag":"t"})"),
        rejected("invalid args `message` for command `ui_log`: command ui_log missing required key message"));
    // The rejection itself must not be logged either.
    EXPECT_EQ(diag::diag_snapshot(), before);
}

}  // namespace
}  // namespace brindmoor::app::commands
