// Writes the backup document in one pass, keys already in ascending byte order. The
// payload's 32-bit numbers are written with their own shortest digits but laid out as
// the document's 64-bit floats (0.1 stays 0.1, 1 becomes 1.0, 0.000001 becomes 1e-6),
// which is what a 64-bit reader gives back for those digits.
#include <charconv>
#include <cmath>

#include "json/writer.hpp"
#include "library/record_fields.hpp"
#include "library/transfer_document.hpp"

namespace brindmoor::library {
namespace {

// Turns the float into its shortest decimal digits, reads those back as a double and lets the
// writer lay that out. Widening the float directly would expose its binary error: 0.1 would come
// out as 0.10000000149011612.
void write_payload_number(json::Writer& writer, std::optional<float> value) {
    // The callers have already written the key, so some value must follow. JSON has no infinity or
    // NaN, so these become null just like a missing number.
    if (!value || !std::isfinite(*value)) {
        writer.null();
        return;
    }
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, *value);
    double widened = 0.0;
    // to_chars adds no terminating zero, so written.ptr marks where the digits end. The 32 bytes
    // are enough for the shortest form of any float.
    std::from_chars(digits, written.ptr, widened);
    writer.f64(widened);
}

// The backup leaves an absent value out instead of writing null.
void write_text_if_present(json::Writer& writer, std::string_view key, const std::optional<std::string>& value) {
    if (!value) return;
    writer.key(key);
    writer.string(*value);
}

// Each parameter is written with its stored index, not its position in the array, and the
// parameters keep the order they have in the effect.
void write_effect(json::Writer& writer, const durud::Effect& effect) {
    writer.begin_object();
    write_flag(writer, "active", effect.active);
    write_text(writer, "dspId", effect.dspId);
    writer.key("params");
    writer.begin_array();
    for (const durud::Param& param : effect.params) {
        writer.begin_object();
        writer.key("index");
        writer.integer(static_cast<std::int64_t>(param.index));
        writer.key("value");
        write_payload_number(writer, param.value);
        writer.end_object();
    }
    writer.end_array();
    writer.end_object();
}

// The key order is simply the order of these calls, and meta is sorted within itself. A missing
// number keeps its key with null, unlike the absent texts of a tone or category.
void write_payload(json::Writer& writer, const durud::DurudTonePayload& payload) {
    writer.begin_object();
    writer.key("bpm");
    write_payload_number(writer, payload.bpm);
    writer.key("extraGain");
    write_payload_number(writer, payload.extraGain);
    writer.key("loudness");
    write_payload_number(writer, payload.loudness);
    writer.key("meta");
    writer.begin_object();
    write_text(writer, "description", payload.meta.description);
    write_text(writer, "icon", payload.meta.icon);
    write_text(writer, "id", payload.meta.id);
    write_text(writer, "name", payload.meta.name);
    write_text(writer, "version", payload.meta.version);
    writer.end_object();
    writer.key("sigpath");
    writer.begin_array();
    for (const durud::Effect& effect : payload.sigpath) write_effect(writer, effect);
    writer.end_array();
    writer.end_object();
}

// iconName goes before id because c sorts before d at the first differing byte. Leaving out an
// absent id does not disturb the order of the others.
void write_category(json::Writer& writer, const TransferCategory& category) {
    writer.begin_object();
    write_text(writer, "colorKey", category.color_key);
    write_text(writer, "iconName", category.icon_name);
    write_text_if_present(writer, "id", category.id);
    write_text(writer, "name", category.name);
    writer.end_object();
}

void write_tone(json::Writer& writer, const TransferTone& tone) {
    writer.begin_object();
    write_text(writer, "ampDspId", tone.amp_dsp_id);
    write_text_if_present(writer, "categoryName", tone.category_name);
    write_text_if_present(writer, "cloudId", tone.cloud_id);
    write_text_if_present(writer, "cloudUpdatedAt", tone.cloud_updated_at);
    write_text(writer, "createdAt", tone.created_at);
    write_text_if_present(writer, "id", tone.id);
    write_flag(writer, "isFavorited", tone.is_favorited);
    write_text(writer, "name", tone.name);
    writer.key("payload");
    write_payload(writer, tone.payload);
    write_text_if_present(writer, "sourceMetaId", tone.source_meta_id);
    write_text(writer, "updatedAt", tone.updated_at);
    writer.end_object();
}

}  // namespace

std::string write_transfer_document(const TransferDocument& document) {
    std::string out;
    // The writer fills out as the calls below are made, so the text is complete only after the
    // last end_object.
    json::Writer writer(out, json::Layout::pretty, json::double_fixed_form);
    writer.begin_object();
    writer.key("categories");
    writer.begin_array();
    for (const TransferCategory& category : document.categories) write_category(writer, category);
    writer.end_array();
    write_text(writer, "exportedAt", document.exported_at);
    writer.key("tones");
    writer.begin_array();
    for (const TransferTone& tone : document.tones) write_tone(writer, tone);
    writer.end_array();
    writer.key("version");
    // Writes the document's own version, not current_version: a document holding 2 is written as
    // 2, which parse_transfer_document then reports as UnsupportedVersion.
    writer.integer(document.version);
    writer.end_object();
    return out;
}

}  // namespace brindmoor::library
