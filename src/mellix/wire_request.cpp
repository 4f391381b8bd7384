// The documents the assistant writes for the agent service.

#include <cmath>

#include "json/number_text.hpp"
#include "json/string_text.hpp"
#include "json/writer.hpp"
#include "mellix/wire.hpp"

namespace brindmoor::mellix {

// The document is built in call order, so each begin needs its matching end, and moving a call
// moves the member. The session id belongs inside "system", before that object is closed.
std::string write_chat_request(const SystemContext& context, const std::optional<std::string>& session_id,
                               std::string_view user_id, std::string_view chat_input) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("system");
    writer.begin_object();
    writer.key("app_name");
    writer.string("DURUD");
    writer.key("system_language");
    writer.string(context.system_language);
    writer.key("client_version");
    writer.string("4.6.0");
    writer.key("connected_pg_devices");
    writer.begin_array();
    for (const std::string& device : context.connected_pg_devices) writer.string(device);
    writer.end_array();
    // Tests presence, not content: an id that is present but empty is still written.
    if (session_id) {
        writer.key("session_id");
        writer.string(*session_id);
    }
    writer.end_object();
    writer.key("user");
    writer.begin_object();
    writer.key("user_id");
    writer.string(user_id);
    writer.key("chat_input");
    writer.string(chat_input);
    writer.end_object();
    writer.end_object();
    return out;
}

void append_json_number_from_f32(float value, std::string& out) {
    // Infinity and NaN have no JSON form, so they are caught before any number is formatted. The
    // magnitude limit in the next branch keeps the cast to int64 in range. For example, 120.0f is
    // written as 120, while 0.5f goes to append_float_text.
    if (!std::isfinite(value)) {
        out += "null";
    } else if (std::trunc(value) == value && std::fabs(value) < 1e15f) {
        json::append_integer_text(out, static_cast<std::int64_t>(value));
    } else {
        json::append_float_text(out, value);
    }
}

namespace {

// The writer has no raw-number call, so numbers of this form are spliced in as text.
void number_member(std::string& out, std::string_view key, float value) {
    // Writes no comma, so the caller has to place one. The key goes out unescaped and must be
    // plain text.
    out += '"';
    out += key;
    out += "\":";
    append_json_number_from_f32(value, out);
}

// Writes its own leading comma unless told it is first in the object. The value is escaped by
// append_json_string, but the key is not.
void string_member(std::string& out, std::string_view key, std::string_view value, bool first = false) {
    if (!first) out += ',';
    out += '"';
    out += key;
    out += "\":";
    json::append_json_string(out, value);
}

// The members are spelled out in sorted order: active, dspId, params, type. A new one has to go in
// its sorted place.
void append_effect(const durud::Effect& effect, std::string& out) {
    out += "{\"active\":";
    out += effect.active ? "true" : "false";
    string_member(out, "dspId", effect.dspId);
    out += ",\"params\":[";
    for (std::size_t i = 0; i < effect.params.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"index\":";
        json::append_integer_text(out, static_cast<std::int64_t>(effect.params[i].index));
        // Needed by hand because number_member adds no separator.
        out += ',';
        number_member(out, "value", effect.params[i].value);
        out += '}';
    }
    out += "],\"type\":\"speaker_fx\"}";
}

}  // namespace

void append_preset_json(const durud::DurudTonePayload& tone, std::string& out) {
    out += '{';
    // A tone without a tempo is written with 120, so "bpm" is present in every preset. It comes
    // first, hence no comma before it.
    number_member(out, "bpm", tone.bpm.value_or(120.0f));
    out += ",\"meta\":{";
    // The flag suppresses the comma right after the opening brace of "meta".
    string_member(out, "description", tone.meta.description, true);
    string_member(out, "icon", tone.meta.icon);
    string_member(out, "id", tone.meta.id);
    string_member(out, "name", tone.meta.name);
    string_member(out, "version", tone.meta.version);
    out += "},\"sigpath\":[";
    for (std::size_t i = 0; i < tone.sigpath.size(); ++i) {
        if (i > 0) out += ',';
        append_effect(tone.sigpath[i], out);
    }
    out += "],\"type\":\"jamup_speaker\"}";
}

}  // namespace brindmoor::mellix
