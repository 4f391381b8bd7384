/*
 * Streams a tone to a json::Writer as nested objects and arrays, without building a tree first.
 * write_tone_payload does the main work: serialize_tone_payload gives it a new writer on a string,
 * and serialize_shared_tone_entry calls it in the middle of an array. The helpers share one writer
 * and its position, so each key must be followed by one value and each begin by its end.
 */
#include "durud/codec/tone_json_writer.hpp"

namespace brindmoor::durud {
namespace {

// The key is written even without a value: an unset bpm becomes "bpm":null, which the readers turn
// back into an empty optional.
void write_optional(json::Writer& writer, std::string_view key, const std::optional<float>& value) {
    writer.key(key);
    if (value) {
        writer.f32(*value);
    } else {
        writer.null();
    }
}

void write_text(json::Writer& writer, std::string_view key, std::string_view text) {
    writer.key(key);
    writer.string(text);
}

void write_effect(json::Writer& writer, const Effect& effect) {
    writer.begin_object();
    writer.key("active");
    writer.boolean(effect.active);
    write_text(writer, "dspId", effect.dspId);
    writer.key("params");
    writer.begin_array();
    // An effect without parameters still gets "params":[] rather than losing the key.
    for (const Param& param : effect.params) {
        writer.begin_object();
        writer.key("index");
        writer.integer(std::int64_t{param.index});
        writer.key("value");
        writer.f32(param.value);
        writer.end_object();
    }
    writer.end_array();
    writer.end_object();
}

// The keys must stay equal to those in kMetaFields, by which the readers find them.
void write_meta(json::Writer& writer, const Meta& meta) {
    writer.begin_object();
    write_text(writer, "name", meta.name);
    write_text(writer, "icon", meta.icon);
    write_text(writer, "description", meta.description);
    write_text(writer, "version", meta.version);
    write_text(writer, "id", meta.id);
    writer.end_object();
}

}  // namespace

void write_tone_payload(json::Writer& writer, const DurudTonePayload& tone) {
    writer.begin_object();
    write_optional(writer, "bpm", tone.bpm);
    write_optional(writer, "loudness", tone.loudness);
    write_optional(writer, "extraGain", tone.extraGain);
    writer.key("sigpath");
    writer.begin_array();
    for (const Effect& effect : tone.sigpath) {
        write_effect(writer, effect);
    }
    writer.end_array();
    writer.key("meta");
    write_meta(writer, tone.meta);
    writer.end_object();
}

void serialize_tone_payload(const DurudTonePayload& tone, std::string& out) {
    json::Writer writer(out);
    write_tone_payload(writer, tone);
}

// Opening and closing the array is left to the caller, so entries can be appended one after
// another.
void serialize_shared_tone_entry(const SharedToneEntryDto& entry, json::Writer& array) {
    array.begin_object();
    write_text(array, "name", entry.name);
    array.key("payload");
    write_tone_payload(array, entry.payload);
    array.end_object();
}

}  // namespace brindmoor::durud
