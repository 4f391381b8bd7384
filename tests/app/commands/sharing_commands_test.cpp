/*
 * Runs the sharing and log-sending commands through the fixture's `call` and compares the text
 * that comes back, so the wording of each refusal is pinned. Refusals come in a fixed order:
 * arguments are decoded first, then the needed states are looked up, and the command's own sign-in
 * check comes last.
 */
#include <gtest/gtest.h>

#include "app/log_paths.hpp"
#include "command_fixture.hpp"

namespace brindmoor::app::commands::testing {
namespace {

using SharingCommandTest = CommandFixture;

TEST_F(SharingCommandTest, ArgumentsAndStatesAreCheckedBeforeTheBody) {
    EXPECT_EQ(call("share_tone", R"({"id":"abc","name":"n"})"),
              rejected("invalid args `tones` for command `share_tone`: command share_tone missing required key tones"));
    const auto bad_payload = call("share_tone", R"({"id":"abc","name":"n","tones":[{"name":"a","payload":{}}]})");
    ASSERT_FALSE(bad_payload.has_value());
    EXPECT_TRUE(bad_payload.error().starts_with("invalid args `tones` for command `share_tone`: ")) << bad_payload.error();
    // No LogPaths has been managed in this test, so the command stops before its sign-in check;
    // the next test manages one and gets that far.
    EXPECT_EQ(call("upload_diagnostics"),
              rejected("The command upload_diagnostics needs paths, which is not ready yet."));
}

TEST_F(SharingCommandTest, SignedOutCannotShareOrSendLogs) {
    states.manage(std::make_shared<LogPaths>());
    EXPECT_EQ(call("share_tone", R"({"id":"abc","name":"n","tones":[]})"),
              rejected("Sign in to your Parrow Gate account to share tones."));
    EXPECT_EQ(call("upload_diagnostics", R"({"firmwareVersion":null})"),
              rejected("Sign in to your Parrow Gate account to send logs."));
}

TEST_F(SharingCommandTest, FetchNeedsNoSignIn) {
    // Neither id leads to a sign-in message. `a-b` is answered as a tone that is gone, `abc` as a
    // failed connection.
    EXPECT_EQ(call("fetch_shared_tone", R"({"id":"a-b"})"), rejected("This shared tone no longer exists."));
    EXPECT_EQ(call("fetch_shared_tone", R"({"id":"abc"})"),
              rejected("Could not load the shared tone. Check your internet connection and try again."));
}

}  // namespace
}  // namespace brindmoor::app::commands::testing
