#pragma once

// The documents exchanged with Parrow Gate's agent service, and the preset form in
// which a tone travels inside a chat input.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "durud/codec/tone.hpp"
#include "mellix/assistant_error.hpp"
#include "mellix/model.hpp"

namespace brindmoor::mellix {

// What every chat request of a turn says about the user's system.
struct SystemContext {
    std::vector<std::string> connected_pg_devices;
    std::string system_language;
};

// The compact chat request body; "session_id" only when there is one.
std::string write_chat_request(const SystemContext& context, const std::optional<std::string>& session_id,
                               std::string_view user_id, std::string_view chat_input);

// A whole number below 10^15 as an integer, any other finite value as its shortest
// digits, a value that is not finite as null.
void append_json_number_from_f32(float value, std::string& out);

// The tone with sorted keys, "type" tags and no loudness or extraGain.
void append_preset_json(const durud::DurudTonePayload& tone, std::string& out);

struct PresetEntry {
    std::string description;
    durud::DurudTonePayload json;
};

struct ResponseJson {
    std::optional<std::string> message;
    std::optional<std::vector<AgentHubOption>> options;
    std::optional<std::vector<PresetEntry>> presets;
    std::optional<std::string> result_id;
    std::optional<std::string> session_id;
};

struct Envelope {
    std::string status;
    std::string response_type;
    std::optional<ResponseJson> response_json;
};

// The reply to a chat request or a poll; none when the body is not a valid envelope.
std::optional<Envelope> read_envelope(std::string_view body);

struct TextReply {
    std::string message;
};
struct OptionsReply {
    std::string message;
    std::vector<AgentHubOption> options;
};
struct PresetsReply {
    std::string message;
    std::vector<durud::DurudTonePayload> tones;  // never empty
};
using ReplyOutcome = std::variant<TextReply, OptionsReply, PresetsReply>;

// A finished reply (status "done") as chat content, or the Service / Unreadable failure.
std::expected<ReplyOutcome, AssistantError> decode_reply(const Envelope& envelope);

// The service's message when it has one, else a fixed request to rephrase.
std::string reply_error_text(const Envelope& envelope);

}  // namespace brindmoor::mellix
