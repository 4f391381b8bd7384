/*
 * Checks the text exchanged with the agent service in both directions, without a network. Requests
 * are compared as whole strings or by a fragment. Replies pass through two stages: read_envelope
 * parses the JSON and refuses malformed input, then decode_reply turns a readable envelope into
 * text, options, tones or an error. The tests keep these stages apart, so a body meant for
 * decoding must first parse.
 */
#include "mellix/wire.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace brindmoor::mellix {
namespace {

using testing::ElementsAre;

const SystemContext kContext{.connected_pg_devices = {}, .system_language = "en-US"};

// Without a session the key is left out altogether and not sent as null. With one it comes last
// inside "system", after the devices.
TEST(ChatRequest, LeavesOutTheSessionIdUntilThereIsOne) {
    EXPECT_EQ(write_chat_request(kContext, std::nullopt, "u1", "Initial"),
              "{\"system\":{\"app_name\":\"DURUD\",\"system_language\":\"en-US\",\"client_version\":\"4.6.0\","
              "\"connected_pg_devices\":[]},\"user\":{\"user_id\":\"u1\",\"chat_input\":\"Initial\"}}");
    const SystemContext with_amp{.connected_pg_devices = {"Durud Mini"}, .system_language = "de-DE"};
    EXPECT_EQ(write_chat_request(with_amp, "s-9", "u1", "x"),
              "{\"system\":{\"app_name\":\"DURUD\",\"system_language\":\"de-DE\",\"client_version\":\"4.6.0\","
              "\"connected_pg_devices\":[\"Durud Mini\"],\"session_id\":\"s-9\"},"
              "\"user\":{\"user_id\":\"u1\",\"chat_input\":\"x\"}}");
}

TEST(ChatRequest, EscapesQuotesAndLineFeedsAndKeepsUtf8) {
    const std::string body = write_chat_request(kContext, std::nullopt, "u", "say \"hi\"\ncafé\x01");
    EXPECT_THAT(body, testing::HasSubstr("\"chat_input\":\"say \\\"hi\\\"\\ncafé\\u0001\""));
}

const std::string kTone =
    R"({"sigpath":[{"active":true,"dspId":"Twin","params":[{"index":0,"value":0.5}]}],)"
    R"("meta":{"id":"t1","name":"Warm","description":"","version":"1","icon":"i"}})";

// Wraps one tone in an otherwise valid reply, so a failure to read it can be put down to the tone.
// The text is inserted as it is, which lets callers pass broken tones on purpose.
std::string with_tone(const std::string& tone) {
    return R"({"status":"done","response_type":"preset_raw","response_json":{"presets":[{"description":"","json":)" +
           tone + "}]}}";
}

// Beyond plain syntax errors, a reply is refused for a missing status or type, a repeated key,
// text after the closing brace, a field of the wrong type or an option without next_prompt. Tones
// are held to the same standard: meta and each of its fields must be present, and bpm may not be a
// string. A parameter index has to be a whole number in range, so 2.5, "2" and 4294967296, which
// is 2 to the power 32, all fail.
TEST(Envelope, RejectsEveryMalformedReply) {
    const std::string cases[] = {
        "not json",
        R"({"response_type":"text"})",
        R"({"status":"done"})",
        R"({"status":1,"response_type":"text"})",
        R"({"status":"done","status":"done","response_type":"text"})",
        R"({"status":"done","response_type":"text","response_json":[]})",
        R"({"status":"done","response_type":"text","response_json":{"message":5}})",
        R"({"status":"done","response_type":"options","response_json":{"options":[{"label":"a","title":"b"}]}})",
        R"({"status":"done","response_type":"text"} x)",
        with_tone(R"({"sigpath":[]})"),
        with_tone(R"({"sigpath":[],"meta":{"id":"t","name":"n","description":"","version":"1"}})"),
        with_tone(R"({"bpm":"120","sigpath":[],"meta":{"id":"t","name":"n","description":"","version":"1","icon":""}})"),
        with_tone(R"({"sigpath":[{"active":true,"dspId":"A","params":[{"index":2.5,"value":1}]}],)"
                  R"("meta":{"id":"t","name":"n","description":"","version":"1","icon":""}})"),
        with_tone(R"({"sigpath":[{"active":true,"dspId":"A","params":[{"index":"2","value":1}]}],)"
                  R"("meta":{"id":"t","name":"n","description":"","version":"1","icon":""}})"),
        with_tone(R"({"sigpath":[{"active":true,"dspId":"A","params":[{"index":4294967296,"value":1}]}],)"
                  R"("meta":{"id":"t","name":"n","description":"","version":"1","icon":""}})"),
        with_tone(R"({"sigpath":[{"active":1,"dspId":"A","params":[]}],)"
                  R"("meta":{"id":"t","name":"n","description":"","version":"1","icon":""}})"),
    };
    for (const std::string& body : cases) EXPECT_FALSE(read_envelope(body)) << body;
}

// Unlike the index, a parameter's value never makes the reply fail. Numbers are kept and booleans
// become 1 or 0. Anything else gives 0, including the string "0.5", which is not parsed as a
// number. The sample also carries unknown "type" keys, which are skipped, and a null bpm, which
// reads as absent.
TEST(Envelope, ReadsParameterValuesLeniently) {
    const std::pair<std::string, float> cases[] = {
        {"\"0.5\"", 0.0f}, {"true", 1.0f}, {"false", 0.0f}, {"7", 7.0f}, {"null", 0.0f}, {"[1]", 0.0f}, {"0.25", 0.25f},
    };
    for (const auto& [value, expected] : cases) {
        const auto envelope = read_envelope(
            with_tone(R"({"type":"x","bpm":null,"sigpath":[{"active":true,"dspId":"A","type":"y","params":[{"index":3,"value":)" +
                      value + R"(}]}],"meta":{"id":"t","name":"n","description":"","version":"1","icon":""}})"));
        ASSERT_TRUE(envelope) << value;
        // The optional parts are dereferenced unchecked because the sample contains them all.
        const auto& tone = envelope->response_json->presets->front().json;
        EXPECT_FALSE(tone.bpm);
        EXPECT_EQ(tone.sigpath.front().params.front().index, 3);
        EXPECT_EQ(tone.sigpath.front().params.front().value, expected) << value;
    }
}

// A null body and one left out give the same result, so later code has a single case to handle.
// The samples also show that spaces around the object and an unknown key such as "extra" are
// accepted.
TEST(Envelope, NullAndMissingResponseBodiesAreAbsent) {
    for (const char* body : {R"( {"status":"done","response_type":"text"} )",
                                   R"({"status":"done","response_type":"text","response_json":null,"extra":[1]})"}) {
        const auto envelope = read_envelope(body);
        ASSERT_TRUE(envelope);
        EXPECT_FALSE(envelope->response_json);
    }
}

struct DecodeCase {
    std::string body;
    std::string expected;  // "text:…", "options:…:N", "presets:…:N" or "error:<kind>:…"
};

// Flattens an outcome into one string so that the table below can hold its expectations as text.
// Error kinds are printed as their enum numbers, so reordering that enum changes the expected
// strings.
std::string describe(const std::expected<ReplyOutcome, AssistantError>& outcome) {
    if (!outcome) {
        return "error:" + std::to_string(static_cast<int>(outcome.error().kind)) + ":" + outcome.error().service_text;
    }
    if (const auto* text = std::get_if<TextReply>(&*outcome)) return "text:" + text->message;
    if (const auto* options = std::get_if<OptionsReply>(&*outcome)) {
        return "options:" + options->message + ":" + std::to_string(options->options.size());
    }
    // The other two alternatives have returned by now; std::get would throw if the variant held
    // something else.
    const auto& presets = std::get<PresetsReply>(*outcome);
    std::string names;
    // Each name is followed by a comma, the last one too, which is why the table expects "A,B,".
    for (const auto& tone : presets.tones) names += tone.meta.name + ",";
    return "presets:" + presets.message + ":" + names;
}

// What an absent body means depends on the type: a text reply becomes an empty text, but a tone
// reply without tones is an error of kind 6, the same as for an empty list. Options may be absent
// and then count as zero. Types are matched by exact case, so "TEXT" is unknown. An error reply
// passes on the service's message and uses a general one when that is empty.
TEST(DecodeReply, TurnsFinishedRepliesIntoChatContent) {
    const std::string two_presets =
        R"({"status":"done","response_type":"preset_raw","response_json":{"message":"Try these","presets":[)"
        R"({"description":"","json":{"sigpath":[],"meta":{"id":"1","name":"A","description":"","version":"","icon":""}}},)"
        R"({"description":"","json":{"sigpath":[],"meta":{"id":"2","name":"B","description":"","version":"","icon":""}}}]}})";
    const DecodeCase cases[] = {
        {R"({"status":"done","response_type":"text"})", "text:"},
        {R"({"status":"done","response_type":"text","response_json":{"message":"Hello"}})", "text:Hello"},
        {R"({"status":"done","response_type":"options","response_json":{"message":"Pick"}})", "options:Pick:0"},
        {R"({"status":"done","response_type":"options","response_json":{"options":[{"label":"a","title":"b","next_prompt":"c"}]}})",
         "options::1"},
        {two_presets, "presets:Try these:A,B,"},
        {R"({"status":"done","response_type":"preset_raw","response_json":{"presets":[]}})", "error:6:"},
        {R"({"status":"done","response_type":"preset_raw"})", "error:6:"},
        {R"({"status":"done","response_type":"TEXT"})", "error:6:"},
        {R"({"status":"done","response_type":"error","response_json":{"message":"No amps here"}})",
         "error:5:No amps here"},
        {R"({"status":"done","response_type":"error","response_json":{"message":""}})",
         "error:5:The assistant couldn't handle that request. Try rephrasing it."},
    };
    for (const auto& [body, expected] : cases) {
        const auto envelope = read_envelope(body);
        // Stops here if the body does not even parse, so a mismatch below points to decoding.
        ASSERT_TRUE(envelope) << body;
        EXPECT_EQ(describe(decode_reply(*envelope)), expected) << body;
    }
}

// The table above compares only the number of options; this test compares the fields, where a swap
// of label, title and next_prompt would show.
TEST(DecodeReply, OptionsKeepTheirFields) {
    const auto envelope = read_envelope(
        R"({"status":"done","response_type":"options","response_json":{"message":"m","options":[{"label":"L","title":"T","next_prompt":"N"}]}})");
    ASSERT_TRUE(envelope);
    const auto outcome = decode_reply(*envelope);
    ASSERT_TRUE(outcome);
    EXPECT_THAT(std::get<OptionsReply>(*outcome).options,
                ElementsAre(AgentHubOption{.label = "L", .title = "T", .next_prompt = "N"}));
}

}  // namespace
}  // namespace brindmoor::mellix
