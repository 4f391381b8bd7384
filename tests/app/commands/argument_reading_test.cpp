// Argument reading by kind, through the commands that use each kind: the texts the
// page sees when an argument is missing or of the wrong kind.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/commands/argument_readers.hpp"
#include "command_fixture.hpp"
#include "json/text_reader.hpp"
#include "tone_json.hpp"

namespace brindmoor::app::commands {
namespace {

using testing::CommandFixture;
using testing::tone_json;

// One call that must be refused: key is the argument the error has to name, and reason is the text
// that follows the colon.
struct Rejection {
    std::string command;
    std::string args;
    std::string key;
    std::string reason;
};

class ArgumentRejections : public CommandFixture, public ::testing::WithParamInterface<Rejection> {};

TEST_P(ArgumentRejections, NameTheKeyTheCommandAndTheReason) {
    // The states are registered even though the calls fail, so the queue and the store are there
    // to show that a refused call left them untouched.
    register_states();
    const Rejection& c = GetParam();
    const auto answer = call(c.command, c.args);
    ASSERT_FALSE(answer.has_value()) << *answer;
    // For the first row this gives: invalid args `deviceId` for command `durud_connect`: invalid
    // type: integer `5`, expected a string.
    EXPECT_EQ(answer.error(), "invalid args `" + c.key + "` for command `" + c.command + "`: " + c.reason);
    EXPECT_TRUE(posted().empty()) << "nothing is posted when an argument fails";
    EXPECT_EQ(store->save_calls, 0u) << "nothing is saved when an argument fails";
}

// Joined into the rows below wherever a well-formed payload is needed, so that reading gets past
// payload and fails at the key under test.
const std::string tone = tone_json();

// Key names match by exact case, and an array or null as the whole text counts as having no keys.
// A number of the right form but out of range is an invalid value (-1 for usize), one of the wrong
// form an invalid type (2.5). The two library_save_cloud_tone rows show the reading order: both
// lack cloudCategoryName, yet a bad cloudUpdatedAt is reported first, while an absent one is
// accepted. Inside filter a repeated field is an error, but at the top level the last value
// counts.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ArgumentRejections,
    ::testing::Values(
        Rejection{"durud_connect", R"({"deviceId":5})", "deviceId",
                  "invalid type: integer `5`, expected a string"},
        Rejection{"durud_connect", "{}", "deviceId", "command durud_connect missing required key deviceId"},
        Rejection{"durud_connect", R"({"DeviceId":"AA"})", "deviceId",
                  "command durud_connect missing required key deviceId"},
        Rejection{"durud_connect", "[\"AA\"]", "deviceId",
                  "command durud_connect missing required key deviceId"},
        Rejection{"durud_connect", "null", "deviceId", "command durud_connect missing required key deviceId"},
        Rejection{"durud_send_parameter", R"({"dspId":"a","index":-1,"value":1})", "index",
                  "invalid value: integer `-1`, expected usize"},
        Rejection{"durud_send_parameter", R"({"dspId":"a","index":2.5,"value":1})", "index",
                  "invalid type: floating point `2.5`, expected usize"},
        Rejection{"durud_send_parameter", R"({"dspId":"a","index":1,"value":"1"})", "value",
                  "invalid type: string \"1\", expected f32"},
        Rejection{"durud_toggle_effect", R"({"dspId":"a","active":1})", "active",
                  "invalid type: integer `1`, expected a boolean"},
        Rejection{"durud_swap_effect", R"({"oldDspId":"a","newDspId":"b","params":[0.5,"x"]})", "params",
                  "invalid type: string \"x\", expected f32"},
        Rejection{"durud_swap_effect", R"({"oldDspId":"a","newDspId":"b","params":{}})", "params",
                  "invalid type: map, expected a sequence"},
        Rejection{"durud_send_tone", R"({"payload":5,"name":"x"})", "payload",
                  "invalid type: integer `5`, expected struct DurudTonePayloadDto"},
        Rejection{"library_save_tone", R"({"name":"A","payload":)" + tone + R"(,"sourceMetaId":null})",
                  "sourceMetaId", "invalid type: null, expected a string"},
        // Only the first failing key in reading order is reported.
        Rejection{"library_save_tone", R"({"name":"A","payload":[]})", "payload",
                  "invalid length 0, expected struct DurudTonePayloadDto with 5 elements"},
        Rejection{"library_rename_tone", "{}", "id", "command library_rename_tone missing required key id"},
        Rejection{"library_save_cloud_tone",
                  R"({"name":"A","payload":)" + tone + R"(,"cloudId":"c","cloudUpdatedAt":true})",
                  "cloudUpdatedAt", "invalid type: boolean `true`, expected f64"},
        Rejection{"library_save_cloud_tone", R"({"name":"A","payload":)" + tone + R"(,"cloudId":"c"})",
                  "cloudCategoryName",
                  "command library_save_cloud_tone missing required key cloudCategoryName"},
        Rejection{"library_delete_tones", R"({"ids":["a",1]})", "ids",
                  "invalid type: integer `1`, expected a string"},
        Rejection{"library_delete_tones", R"({"ids":5})", "ids",
                  "invalid type: integer `5`, expected a sequence"},
        Rejection{"library_assign_category", R"({"ids":[],"categoryId":7})", "categoryId",
                  "invalid type: integer `7`, expected a string"},
        Rejection{"library_update_category", R"({"id":"a","name":"n","iconName":"i","colorKey":null})",
                  "colorKey", "invalid type: null, expected a string"},
        Rejection{"library_set_sort", R"({"sort":"Name"})", "sort",
                  "unknown variant `Name`, expected one of `lastUpdated`, `dateAdded`, `name`"},
        Rejection{"library_set_sort", R"({"sort":""})", "sort",
                  "unknown variant ``, expected one of `lastUpdated`, `dateAdded`, `name`"},
        Rejection{"library_backfill_categories", R"({"cloudCategoryNamesByToneId":["a"]})",
                  "cloudCategoryNamesByToneId", "invalid type: sequence, expected a map"},
        Rejection{"library_backfill_categories", R"({"cloudCategoryNamesByToneId":{"t":1}})",
                  "cloudCategoryNamesByToneId", "invalid type: integer `1`, expected a string"},
        Rejection{"library_tones_matching", R"({"filter":{"kind":"All"}})", "filter",
                  "unknown variant `All`, expected one of `all`, `uncategorized`, `category`"},
        Rejection{"library_tones_matching", R"({"filter":{"kind":"category"}})", "filter",
                  "missing field `id`"},
        Rejection{"library_tones_matching", R"({"filter":{"id":"x"}})", "filter", "missing field `kind`"},
        Rejection{"library_tones_matching", R"({"filter":{"kind":"all","kind":"all"}})", "filter",
                  "duplicate field `kind`"},
        Rejection{"library_tones_matching", R"({"filter":{"kind":"category","id":"a","id":"b"}})", "filter",
                  "duplicate field `id`"},
        Rejection{"library_tones_matching", R"({"filter":{"kind":true}})", "filter",
                  "invalid type: boolean `true`, expected variant identifier"},
        Rejection{"library_tones_matching", R"({"filter":{"kind":"category","id":3}})", "filter",
                  "invalid type: integer `3`, expected a string"},
        Rejection{"library_tones_matching", R"({"filter":"all"})", "filter",
                  "invalid type: string \"all\", expected internally tagged enum ToneCategoryFilterDto"},
        Rejection{"library_tones_matching", R"({"filter":null})", "filter",
                  "invalid type: null, expected internally tagged enum ToneCategoryFilterDto"},
        Rejection{"library_add_recent", R"({"tone":{"name":"A"}})", "tone", "missing field `payload`"},
        Rejection{"library_add_recent", R"({"tone":{"name":"A","payload":)" + tone + R"(,"userToneId":1}})",
                  "tone", "invalid type: integer `1`, expected a string"},
        Rejection{"library_add_recent", R"({"tone":"A"})", "tone",
                  "invalid type: string \"A\", expected struct ToneRefDto"},
        Rejection{"ui_log", R"({"tag":"t"})", "message", "command ui_log missing required key message"},
        // A text that does not read whole as JSON has no keys at all, whatever it held.
        Rejection{"durud_connect", R"({"deviceId":"AA",})", "deviceId",
                  "command durud_connect missing required key deviceId"},
        Rejection{"durud_connect", R"({"deviceId":"AA"} x)", "deviceId",
                  "command durud_connect missing required key deviceId"},
        Rejection{"durud_connect", R"({"deviceId":"AA","other":1e400})", "deviceId",
                  "command durud_connect missing required key deviceId"},
        Rejection{"durud_connect", R"({"other":[1,)", "deviceId",
                  "command durud_connect missing required key deviceId"},
        // Of a repeated key the last value counts.
        Rejection{"durud_connect", R"({"deviceId":"AA","deviceId":5})", "deviceId",
                  "invalid type: integer `5`, expected a string"}));

TEST_F(CommandFixture, ArgumentsAreReadByTheirDecodedKeysAndTheLastOfARepeatedOne) {
    register_states();
    EXPECT_EQ(call("durud_send_parameter",
                   R"( {"d\u0073pId":"Twin","index":1,"skip":{"a":[1,{"b":null}]},"value":0.5,"index":2} )"),
              shell::CommandResult("null"));
    const auto posted_now = posted();
    // Stops here when nothing was posted, since the next line reads the first record.
    ASSERT_EQ(posted_now.size(), 1u);
    const auto& parameter = std::get<durud::command::SendParameter>(posted_now[0]);
    EXPECT_EQ(parameter.dsp_id, "Twin");
    // The text gives index twice, first 1 and then 2, and the later one wins even though other
    // keys stand between them.
    EXPECT_EQ(parameter.index, 2u);
    EXPECT_EQ(parameter.value, 0.5f);
}

TEST_F(CommandFixture, ArgumentTextOverTheLimitIsRefusedUnread) {
    register_states();
    // 32 MiB in the name alone, four times the limit, so the text is too large whatever else it
    // holds.
    const std::string huge_name(32 * 1024 * 1024, 'n');
    const auto answer = call("library_save_tone", R"({"name":")" + huge_name + R"(","payload":)" + tone +
                                                      R"(,"sourceMetaId":""})");
    ASSERT_FALSE(answer.has_value());
    // Other refusals name a key; this one names only the command, because the size is checked
    // before the text is read for keys.
    EXPECT_EQ(answer.error(),
              "The call to library_save_tone was refused because its arguments are larger than 8 MiB.");
    EXPECT_EQ(store->save_calls, 0u);

    // Just within the limit, the call is read and runs.
    const std::string prefix = R"({"tag":"t","message":")";
    // The 2 stands for the closing quote and brace. With a limit of 8 MiB, or 8388608 bytes, the
    // prefix takes 22 and the filler 8388584, which together with those 2 gives exactly the limit.
    const std::string largest = prefix + std::string(kArgumentTextLimit - prefix.size() - 2, 'm') + "\"}";
    ASSERT_EQ(largest.size(), kArgumentTextLimit);
    EXPECT_TRUE(call("ui_log", largest).has_value());
    // A trailing space keeps the JSON well formed, so the one extra byte is the only reason to
    // refuse it. The limit itself is still allowed.
    EXPECT_FALSE(call("ui_log", largest + " ").has_value());
}

// Kinds whose commands land with later areas, read directly.
struct KindCase {
    ArgKind kind;
    std::string json;
    std::string reason;  // empty: accepted
};

// Calls the reader on a single parsed value, with no dispatcher or states, so the reason comes
// back bare, without the key and command that the rejections above put in front.
class NumberKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(NumberKinds, AcceptOnlyIntegersInRange) {
    // The parser has to keep large integers exact for these cases to work: a double is exact for
    // every integer only up to 2^53, and 18446744073709551615 would be rounded.
    auto value = json::parse_json_value(GetParam().json);
    ASSERT_TRUE(value.has_value());
    const auto read = read_argument(GetParam().kind, *value);
    if (GetParam().reason.empty()) {
        // The streamed text is evaluated only when the check fails, so error() is not called on a
        // result that holds a value.
        EXPECT_TRUE(read.has_value()) << read.error();
    } else {
        // Stops before error() is read from a result that has none.
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error(), GetParam().reason);
    }
}

// The rows sit on the edges of each range: u32 accepts 2^32 - 1 and refuses 2^32, i64 accepts
// -2^63 and refuses 2^63, and unsigned_word accepts 2^64 - 1. The text 1.0 is refused for its form
// although its value is whole. The optional kind still refuses a string, and its reason names
// plain u32, without a word about null.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NumberKinds,
    ::testing::Values(KindCase{ArgKind::u32, "4294967295", ""},
                      KindCase{ArgKind::u32, "4294967296",
                               "invalid value: integer `4294967296`, expected u32"},
                      KindCase{ArgKind::u32, "-1", "invalid value: integer `-1`, expected u32"},
                      KindCase{ArgKind::u32, "1.0", "invalid type: floating point `1.0`, expected u32"},
                      KindCase{ArgKind::i64, "-9223372036854775808", ""},
                      KindCase{ArgKind::i64, "9223372036854775808",
                               "invalid value: integer `9223372036854775808`, expected i64"},
                      KindCase{ArgKind::unsigned_word, "18446744073709551615", ""},
                      KindCase{ArgKind::optional_u32, "\"1\"", "invalid type: string \"1\", expected u32"}));

// Being optional excuses a missing key, not a wrong value. The result then holds an empty optional
// of the kind's own type, so a command can read it with the same std::get whether or not the key
// was given. For the other kinds absence is an error, which is where the missing required key
// texts above come from.
TEST(OptionalKinds, AnAbsentKeyGivesNoneOnlyForOptionalKinds) {
    const auto page_size = absent_argument(ArgKind::optional_u32);
    ASSERT_TRUE(page_size.has_value());
    // std::get throws when the value holds another alternative, so this also checks the type
    // chosen for the kind, not just that it is empty.
    EXPECT_EQ(std::get<std::optional<std::uint32_t>>(*page_size), std::nullopt);
    const auto params = absent_argument(ArgKind::optional_f32_list);
    ASSERT_TRUE(params.has_value());
    EXPECT_EQ(std::get<std::optional<std::vector<float>>>(*params), std::nullopt);
    EXPECT_FALSE(absent_argument(ArgKind::text).has_value());
    EXPECT_FALSE(absent_argument(ArgKind::tone_payload).has_value());
}

}  // namespace
}  // namespace brindmoor::app::commands
