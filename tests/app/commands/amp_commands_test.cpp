/*
 * Drives the amp commands as the page would and checks both ends: the record posted to the session
 * queue and the answer given back. Commands that only post answer null at once, even after the
 * session has ended. Sending a tone holds its answer until the session replies through the reply
 * end carried in the record. The tests play the session themselves, taking records off the queue
 * and then replying, dropping the reply end or closing the queue beforehand.
 */
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <string>
#include <variant>

#include "command_fixture.hpp"
#include "durud/diag/diag.hpp"
#include "tone_json.hpp"

namespace brindmoor::app::commands {
namespace {

using testing::CommandFixture;
using testing::tone_json;
namespace cmd = durud::command;

class AmpCommands : public CommandFixture {
  protected:
    void SetUp() override { register_states(); }

    // The one command posted since the last look.
    durud::SessionCommand only_posted() {
        // With nothing posted the size check fails and a default record comes back, so the caller
        // does not read from an empty list. That record has index 0, the same as a scan start, so
        // the size check is what tells the two apart.
        auto commands = posted();
        EXPECT_EQ(commands.size(), 1u);
        return commands.empty() ? durud::SessionCommand{} : std::move(commands.front());
    }

    static bool logged(const std::string& line) {
        // The prefix and the newline make this a whole-line match: "connect requested id=" is not
        // found in a line that goes on with an id, nor in a disconnect line.
        return diag::diag_snapshot().find("[durud] " + line + "\n") != std::string::npos;
    }
};

struct Posting {
    std::string command;
    std::string args;
    std::string log_line;  // empty: none expected
    // Position of the expected record type within SessionCommand, so reordering its alternatives
    // changes this table.
    std::size_t posted_index;
};

class AmpPostings : public AmpCommands, public ::testing::WithParamInterface<Posting> {};

TEST_P(AmpPostings, PostOneRecordLogAndAnswerNullAtOnce) {
    const Posting& c = GetParam();
    auto answer = start(c.command, c.args);
    // A zero timeout only polls, so the answer has to be ready by the time start() returns.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "answered before the dispatch returned";
    EXPECT_EQ(answer.get(), shell::CommandResult("null"));
    EXPECT_EQ(only_posted().index(), c.posted_index);
    // Rows without a log line check just the answer and the record.
    if (!c.log_line.empty()) {
        EXPECT_TRUE(logged(c.log_line)) << c.log_line;
    }
}

// An empty deviceId is posted and logged like any other text. durud_send_tone has no row here
// because its answer waits for the session.
INSTANTIATE_TEST_SUITE_P(
    Commands, AmpPostings,
    ::testing::Values(Posting{"durud_start_scan", "{}", "scan requested", 0},
                      Posting{"durud_stop_scan", "{}", "scan stop requested", 1},
                      Posting{"durud_connect", R"({"deviceId":"C4:DE:E2:10:20:30"})",
                              "connect requested id=C4:DE:E2:10:20:30", 2},
                      Posting{"durud_connect", R"({"deviceId":""})", "connect requested id=", 2},
                      Posting{"durud_disconnect", "{}", "disconnect requested", 3},
                      Posting{"durud_forget", "{}", "forget amp requested", 4},
                      Posting{"durud_send_parameter", R"({"dspId":"Twin","index":300,"value":1})", "", 5},
                      Posting{"durud_toggle_effect", R"({"dspId":"Twin","active":false})", "", 6},
                      Posting{"durud_swap_effect", R"({"oldDspId":"a","newDspId":"b"})", "", 7},
                      Posting{"durud_request_firmware_version", "{}", "", 9}));

TEST_F(AmpCommands, ParameterRecordsCarryTheValuesAsRead) {
    // The index 300 would not fit in a byte and arrives whole, the JSON integer 3 arrives as the
    // float 3.0, and the unknown key extra is ignored.
    EXPECT_EQ(call("durud_send_parameter", R"({"dspId":"Twin","index":300,"value":3,"extra":true})"),
              shell::CommandResult("null"));
    const auto parameter = std::get<cmd::SendParameter>(only_posted());
    EXPECT_EQ(parameter.dsp_id, "Twin");
    EXPECT_EQ(parameter.index, 300u);
    EXPECT_EQ(parameter.value, 3.0f);

    call("durud_toggle_effect", R"({"dspId":"Chorus","active":true})");
    const auto toggle = std::get<cmd::ToggleEffect>(only_posted());
    EXPECT_EQ(toggle.dsp_id, "Chorus");
    EXPECT_TRUE(toggle.active);
}

// A missing key and an explicit null both arrive as nullopt, while [] arrives as a list that is
// present but empty. A record that merged the two would lose whether the page gave a list at all.
TEST_F(AmpCommands, SwapParamsAbsentOrNullDifferFromAnEmptyList) {
    const std::string base = R"("oldDspId":"a","newDspId":"b")";
    call("durud_swap_effect", "{" + base + "}");
    // Each record is taken off the queue before the next call, since only_posted() expects exactly
    // one.
    EXPECT_EQ(std::get<cmd::SwapEffect>(only_posted()).params, std::nullopt);
    call("durud_swap_effect", "{" + base + R"(,"params":null})");
    EXPECT_EQ(std::get<cmd::SwapEffect>(only_posted()).params, std::nullopt);
    call("durud_swap_effect", "{" + base + R"(,"params":[]})");
    EXPECT_EQ(std::get<cmd::SwapEffect>(only_posted()).params, std::vector<float>{});
    call("durud_swap_effect", "{" + base + R"(,"params":[0.5,1]})");
    const auto swap = std::get<cmd::SwapEffect>(only_posted());
    EXPECT_EQ(swap.old_dsp_id, "a");
    EXPECT_EQ(swap.new_dsp_id, "b");
    EXPECT_EQ(swap.params, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(AmpCommands, WithTheSessionEndedCommandsStillLogAndAnswerNull) {
    queue.second = runtime::UnboundedQueue<durud::SessionCommand>::create().second;  // closes the old queue
    // The closed queue does not show in the answer; the log line is what proves that the command
    // ran.
    EXPECT_EQ(call("durud_start_scan"), shell::CommandResult("null"));
    EXPECT_TRUE(logged("scan requested"));
}

TEST_F(AmpCommands, PostsInCallOrderWhateverTheCommand) {
    // Two kinds of command alternate, one that waits for a reply and one that does not, so a tone
    // still unanswered must not let later calls overtake it or hold them back.
    for (int i = 0; i < 50; ++i) {
        start("durud_send_tone",
              R"({"payload":)" + tone_json() + R"(,"name":"t)" + std::to_string(i) + "\"}");
        start("durud_send_parameter", R"({"dspId":"Twin","index":)" + std::to_string(i) + R"(,"value":0.5})");
    }
    const auto commands = posted();
    // Stops on a short list, because the loop below indexes it without checks.
    ASSERT_EQ(commands.size(), 100u);
    for (int i = 0; i < 50; ++i) {
        // Round i fills places 2i and 2i + 1: for i = 3 the tone t3 is record 6 and the parameter
        // with index 3 is record 7.
        EXPECT_EQ(std::get<cmd::SendTone>(commands[2 * i]).name, "t" + std::to_string(i));
        EXPECT_EQ(std::get<cmd::SendParameter>(commands[2 * i + 1]).index, static_cast<std::uint64_t>(i));
    }
}

struct ToneReply {
    std::string name;
    std::optional<durud::ToneSendResult> reply;  // none: the session drops the command
    shell::CommandResult answer;
};

class ToneSends : public AmpCommands, public ::testing::WithParamInterface<ToneReply> {};

TEST_P(ToneSends, AnswerTheSessionsReply) {
    auto answer = start("durud_send_tone", R"({"payload":)" + tone_json() + R"(,"name":"Warm"})");
    // The record owns the reply end, so it is kept in a local: destroying it here would already
    // end the wait that is checked below.
    auto send = std::get<cmd::SendTone>(only_posted());
    EXPECT_EQ(send.name, "Warm");
    EXPECT_EQ(send.payload, library::testing::tone_with_amp("Twin"));
    EXPECT_NE(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::ready)
        << "waits for the reply";
    if (GetParam().reply) {
        // Sending uses up the reply end, hence the move.
        ASSERT_TRUE(std::move(send.reply).send(*GetParam().reply).has_value());
    } else {
        // This local ends with the block and takes the reply end with it, so the command sees that
        // no reply can come.
        auto dropped = std::move(send.reply);
    }
    // A bounded wait comes first, because get() would block for good if the answer never came.
    ASSERT_EQ(answer.wait_for(testing::kAnswerDeadline), std::future_status::ready);
    EXPECT_EQ(answer.get(), GetParam().answer);
}

// An error sent by the session reaches the page word for word. Only the dropped reply gets a text
// that the command supplies itself.
INSTANTIATE_TEST_SUITE_P(
    Replies, ToneSends,
    ::testing::Values(
        ToneReply{"sent", durud::ToneSendResult{}, shell::CommandResult("null")},
        ToneReply{"disconnected", std::unexpected(std::string("disconnected")),
                  std::unexpected(std::string("disconnected"))},
        ToneReply{"timed_out", std::unexpected(std::string("tone send timed out")),
                  std::unexpected(std::string("tone send timed out"))},
        ToneReply{"lost", std::unexpected(std::string("connection lost")),
                  std::unexpected(std::string("connection lost"))},
        ToneReply{"dropped", std::nullopt,
                  std::unexpected(std::string("the amp session ended before the tone finished sending"))}));

TEST_F(AmpCommands, AToneSentAfterTheSessionEndedRejects) {
    // The queue is closed before the call this time, and the page gets the same text as when the
    // reply end is dropped after posting.
    queue.second = runtime::UnboundedQueue<durud::SessionCommand>::create().second;
    EXPECT_EQ(call("durud_send_tone", R"({"payload":)" + tone_json() + R"(,"name":"Warm"})"),
              rejected("the amp session ended before the tone finished sending"));
}

}  // namespace
}  // namespace brindmoor::app::commands
