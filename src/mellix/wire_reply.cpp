// Reading the agent service's reply envelope and turning a finished reply into chat content.

#include "json/text_reader.hpp"
#include "mellix/json_fields.hpp"
#include "mellix/wire.hpp"

namespace brindmoor::mellix {
namespace {

using fields::Read;
using fields::unreadable;

// Keeps two failures apart. An outer unreadable means the member could not be read or is not a
// number, while an empty inner optional means there is no value. A "bpm" of 120 gives 120.0f, but
// "bpm" given as the string "120" makes the whole tone unreadable.
Read<std::optional<float>> optional_number(const json::Object& object, std::string_view key) {
    auto value = fields::member(object, key);
    if (!value) return unreadable;
    if (*value == nullptr) return std::optional<float>{};
    const json::Number* number = (*value)->as_number();
    if (number == nullptr) return unreadable;
    return std::optional<float>(number->as_f32());
}

// All five strings are required. They are read first and checked together, so nothing is
// dereferenced until every read has succeeded. The initializers follow the order of Meta's own
// fields, as designated initializers must, not the order of the reads above.
Read<durud::Meta> meta_of(const json::Value& value) {
    auto object = fields::object_of(value);
    if (!object) return unreadable;
    auto id = fields::required_string(**object, "id");
    auto name = fields::required_string(**object, "name");
    auto description = fields::required_string(**object, "description");
    auto version = fields::required_string(**object, "version");
    auto icon = fields::required_string(**object, "icon");
    if (!id || !name || !description || !version || !icon) return unreadable;
    return durud::Meta{.name = std::move(*name),
                       .icon = std::move(*icon),
                       .description = std::move(*description),
                       .version = std::move(*version),
                       .id = std::move(*id)};
}

Read<durud::DurudTonePayload> tone_of(const json::Value& value) {
    auto object = fields::object_of(value);
    if (!object) return unreadable;
    // The three numbers may be absent; sigpath and meta may not. Loudness and extraGain are kept
    // in the payload here even though append_preset_json leaves them out.
    auto bpm = optional_number(**object, "bpm");
    auto loudness = optional_number(**object, "loudness");
    auto extra_gain = optional_number(**object, "extraGain");
    auto sigpath = fields::required(**object, "sigpath");
    auto meta = fields::required(**object, "meta");
    if (!bpm || !loudness || !extra_gain || !sigpath || !meta) return unreadable;
    // These two need the pointers from sigpath and meta, so they can only run after the check
    // above.
    auto effects = fields::sigpath_of(**sigpath);
    auto meta_record = meta_of(**meta);
    if (!effects || !meta_record) return unreadable;
    return durud::DurudTonePayload{.bpm = *bpm,
                                   .loudness = *loudness,
                                   .extraGain = *extra_gain,
                                   .sigpath = std::move(*effects),
                                   .meta = std::move(*meta_record)};
}

// A list of options may be absent, but an option that is present needs all three strings.
Read<AgentHubOption> option_of(const json::Value& value) {
    auto object = fields::object_of(value);
    if (!object) return unreadable;
    auto label = fields::required_string(**object, "label");
    auto title = fields::required_string(**object, "title");
    auto next_prompt = fields::required_string(**object, "next_prompt");
    if (!label || !title || !next_prompt) return unreadable;
    return AgentHubOption{.label = std::move(*label), .title = std::move(*title), .next_prompt = std::move(*next_prompt)};
}

Read<PresetEntry> preset_of(const json::Value& value) {
    auto object = fields::object_of(value);
    if (!object) return unreadable;
    auto description = fields::required_string(**object, "description");
    auto tone = fields::required(**object, "json");
    if (!description || !tone) return unreadable;
    // The tone is parsed only once the "json" member is known to exist. A preset whose tone is
    // unreadable is itself unreadable.
    auto payload = tone_of(**tone);
    if (!payload) return unreadable;
    return PresetEntry{.description = std::move(*description), .json = std::move(*payload)};
}

// An optional list member: missing or null is absent.
template <class T, class ReadOne>
Read<std::optional<std::vector<T>>> optional_list(const json::Object& object, std::string_view key, ReadOne read) {
    auto value = fields::member(object, key);
    if (!value) return unreadable;
    // Absent is not the same as empty: a null "options" gives no vector, while [] goes on to
    // list_of as a list.
    if (*value == nullptr) return std::optional<std::vector<T>>{};
    auto list = fields::list_of<T>(**value, read);
    if (!list) return unreadable;
    return std::optional<std::vector<T>>(std::move(*list));
}

// Every member may be absent, but one that fails to read rejects the whole body, and with it the
// envelope. A malformed preset is therefore not dropped quietly while the message is kept.
Read<ResponseJson> response_json_of(const json::Value& value) {
    auto object = fields::object_of(value);
    if (!object) return unreadable;
    auto message = fields::optional_string(**object, "message");
    auto options = optional_list<AgentHubOption>(**object, "options", option_of);
    auto presets = optional_list<PresetEntry>(**object, "presets", preset_of);
    auto result_id = fields::optional_string(**object, "result_id");
    auto session_id = fields::optional_string(**object, "session_id");
    if (!message || !options || !presets || !result_id || !session_id) return unreadable;
    return ResponseJson{.message = std::move(*message),
                        .options = std::move(*options),
                        .presets = std::move(*presets),
                        .result_id = std::move(*result_id),
                        .session_id = std::move(*session_id)};
}

Read<Envelope> envelope_of(const json::Value& value) {
    auto object = fields::object_of(value);
    if (!object) return unreadable;
    auto status = fields::required_string(**object, "status");
    auto response_type = fields::required_string(**object, "response_type");
    // Unlike the two strings, the body is optional. Here a failed read is an error, while a null
    // pointer only means there is no body.
    auto response = fields::member(**object, "response_json");
    if (!status || !response_type || !response) return unreadable;
    Envelope envelope{.status = std::move(*status), .response_type = std::move(*response_type), .response_json = {}};
    // With no body the envelope stays valid and response_json stays empty, so later readers must
    // test it before use.
    if (*response != nullptr) {
        auto body = response_json_of(**response);
        if (!body) return unreadable;
        envelope.response_json = std::move(*body);
    }
    return envelope;
}

// Folds a missing body, a missing message and an empty message into one empty string, so callers
// cannot tell them apart.
std::string message_of(const Envelope& envelope) {
    if (!envelope.response_json || !envelope.response_json->message) return {};
    return *envelope.response_json->message;
}

}  // namespace

// Text that does not parse and JSON of the wrong shape both end as nullopt; the caller does not
// learn which it was.
std::optional<Envelope> read_envelope(std::string_view body) {
    auto document = json::parse_json_value(body);
    if (!document) return std::nullopt;
    auto envelope = envelope_of(*document);
    if (!envelope) return std::nullopt;
    return std::move(*envelope);
}

// Chooses the outcome from response_type alone. The status is not looked at, so the caller must
// make sure the reply is finished before calling.
std::expected<ReplyOutcome, AssistantError> decode_reply(const Envelope& envelope) {
    const std::string& type = envelope.response_type;
    if (type == "text") return TextReply{message_of(envelope)};
    if (type == "options") {
        std::vector<AgentHubOption> options;
        // An options reply without a list still succeeds, with an empty vector that the caller has
        // to cope with.
        if (envelope.response_json && envelope.response_json->options) options = *envelope.response_json->options;
        return OptionsReply{message_of(envelope), std::move(options)};
    }
    if (type == "error") {
        return std::unexpected(AssistantError{AssistantErrorKind::Service, reply_error_text(envelope)});
    }
    // This condition upholds the rule that PresetsReply::tones is never empty. A "preset_raw"
    // reply with "presets": [] fails it and falls through to Unreadable below.
    if (type == "preset_raw" && envelope.response_json && envelope.response_json->presets &&
        !envelope.response_json->presets->empty()) {
        PresetsReply reply{message_of(envelope), {}};
        // Only the tones are kept, in the order received; each preset's description is left
        // behind. They are copied because the envelope is const.
        for (const PresetEntry& preset : *envelope.response_json->presets) reply.tones.push_back(preset.json);
        return reply;
    }
    // Reached by an unknown response_type as well as by a preset reply with no presets.
    return std::unexpected(AssistantError{AssistantErrorKind::Unreadable});
}

std::string reply_error_text(const Envelope& envelope) {
    std::string message = message_of(envelope);
    // An empty message counts as none, so the user does not get a blank error.
    if (!message.empty()) return message;
    return "The assistant couldn't handle that request. Try rephrasing it.";
}

}  // namespace brindmoor::mellix
