// Writes the backup document in one pass, keys already in ascending byte order, in the
// pretty layout of the JSON writer. The depth of every record is fixed by the document,
// so each member's line break, indent and key go in as they stand, without the general
// writer's bookkeeping. The payload's 32-bit numbers are written with their own
// shortest digits but laid out as the document's 64-bit floats (0.1 stays 0.1, 1
// becomes 1.0, 0.000001 becomes 1e-6): the double nearest a float's shortest digits
// has those same shortest digits, so that is what a 64-bit reader gives back.
#include "library/transfer_text_writer.hpp"

#include <cassert>
#include <cmath>
#include <iterator>

#include "json/number_text.hpp"
#include "json/string_text.hpp"

namespace brindmoor::library {
namespace {

// The depths at which members and elements stand: the document's own keys at 1, the
// categories and tones at 2, their keys at 3, and so on down to a parameter's keys.
enum Depth : std::size_t {
    document_key = 1,
    record = 2,
    record_key = 3,
    payload_key = 4,
    meta_key = 5,
    effect = 5,
    effect_key = 6,
    param = 7,
    param_key = 8,
};

// A line break with the indent of each depth: its first 1 + 2 * depth bytes.
constexpr std::string_view line_breaks = "\n                ";
static_assert(line_breaks.size() == 1 + 2 * param_key);

std::string_view line_break(std::size_t depth) {
    return line_breaks.substr(0, 1 + 2 * depth);
}

// Starts a member whose key stands at `depth`, after the member before it unless it is
// the first: the comma, the line break and indent, the key (which needs no escape)
// and ": ".
void member(std::string& out, std::size_t depth, std::string_view key, bool first = false) {
    assert(json::needs_no_escape(key));
    if (!first) out.push_back(',');
    out.append(line_break(depth));
    out.push_back('"');
    out.append(key);
    out.append("\": ");
}

// Starts an element that stands at `depth`.
void element(std::string& out, std::size_t depth, bool first) {
    if (!first) out.push_back(',');
    out.append(line_break(depth));
}

// Closes a container whose items stood at `depth`: the bracket on a line of its own
// indented like the line that opened it, or right after the opening one when empty.
void close(std::string& out, std::size_t depth, char bracket, bool had_items) {
    if (had_items) out.append(line_break(depth - 1));
    out.push_back(bracket);
}

void text_member(std::string& out, std::size_t depth, std::string_view key, std::string_view value,
                 bool first = false) {
    member(out, depth, key, first);
    json::append_json_string(out, value);
}

// The backup leaves an absent value out instead of writing null.
void text_member_if_present(std::string& out, std::size_t depth, std::string_view key,
                            std::optional<std::string_view> value) {
    if (value) text_member(out, depth, key, *value);
}

void payload_number(std::string& out, std::optional<float> value) {
    if (!value || !std::isfinite(*value)) {
        out.append("null");
        return;
    }
    json::append_float_text(out, *value, json::double_fixed_form);
}

// Writes an array whose elements stand at `depth`, each by `write_element`.
template <class Items, class WriteElement>
void write_array(std::string& out, std::size_t depth, const Items& items, WriteElement write_element) {
    out.push_back('[');
    bool first = true;
    for (const auto& item : items) {
        element(out, depth, first);
        first = false;
        write_element(item);
    }
    close(out, depth, ']', !std::empty(items));
}

void write_param(std::string& out, const durud::Param& param) {
    out.push_back('{');
    member(out, param_key, "index", true);
    json::append_integer_text(out, static_cast<std::int64_t>(param.index));
    member(out, param_key, "value");
    payload_number(out, param.value);
    close(out, param_key, '}', true);
}

void write_effect(std::string& out, const durud::Effect& effect) {
    out.push_back('{');
    member(out, effect_key, "active", true);
    out.append(effect.active ? "true" : "false");
    text_member(out, effect_key, "dspId", effect.dspId);
    member(out, effect_key, "params");
    write_array(out, Depth::param, effect.params,
                [&](const durud::Param& param) { write_param(out, param); });
    close(out, effect_key, '}', true);
}

void write_payload(std::string& out, const durud::DurudTonePayload& payload) {
    out.push_back('{');
    member(out, payload_key, "bpm", true);
    payload_number(out, payload.bpm);
    member(out, payload_key, "extraGain");
    payload_number(out, payload.extraGain);
    member(out, payload_key, "loudness");
    payload_number(out, payload.loudness);
    member(out, payload_key, "meta");
    out.push_back('{');
    text_member(out, meta_key, "description", payload.meta.description, true);
    text_member(out, meta_key, "icon", payload.meta.icon);
    text_member(out, meta_key, "id", payload.meta.id);
    text_member(out, meta_key, "name", payload.meta.name);
    text_member(out, meta_key, "version", payload.meta.version);
    close(out, meta_key, '}', true);
    member(out, payload_key, "sigpath");
    write_array(out, Depth::effect, payload.sigpath,
                [&](const durud::Effect& effect) { write_effect(out, effect); });
    close(out, payload_key, '}', true);
}

void write_category(std::string& out, const TransferCategory& category) {
    out.push_back('{');
    text_member(out, record_key, "colorKey", category.color_key, true);
    text_member(out, record_key, "iconName", category.icon_name);
    text_member_if_present(out, record_key, "id", category.id);
    text_member(out, record_key, "name", category.name);
    close(out, record_key, '}', true);
}

std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return *text;
}

}  // namespace

TransferTextWriter::TransferTextWriter(std::string& out, std::span<const TransferCategory> categories,
                                       std::string_view exported_at)
    : out_(out) {
    out_.push_back('{');
    member(out_, document_key, "categories", true);
    write_array(out_, record, categories,
                [&](const TransferCategory& category) { write_category(out_, category); });
    text_member(out_, document_key, "exportedAt", exported_at);
    member(out_, document_key, "tones");
    out_.push_back('[');
}

void TransferTextWriter::tone(const TransferToneText& tone) {
    element(out_, record, !wrote_tone_);
    wrote_tone_ = true;
    out_.push_back('{');
    text_member(out_, record_key, "ampDspId", tone.amp_dsp_id, true);
    text_member_if_present(out_, record_key, "categoryName", tone.category_name);
    text_member_if_present(out_, record_key, "cloudId", tone.cloud_id);
    text_member_if_present(out_, record_key, "cloudUpdatedAt", tone.cloud_updated_at);
    text_member(out_, record_key, "createdAt", tone.created_at);
    text_member_if_present(out_, record_key, "id", tone.id);
    member(out_, record_key, "isFavorited");
    out_.append(tone.is_favorited ? "true" : "false");
    text_member(out_, record_key, "name", tone.name);
    member(out_, record_key, "payload");
    write_payload(out_, *tone.payload);
    text_member_if_present(out_, record_key, "sourceMetaId", tone.source_meta_id);
    text_member(out_, record_key, "updatedAt", tone.updated_at);
    close(out_, record_key, '}', true);
}

void TransferTextWriter::finish(std::int64_t version) {
    close(out_, record, ']', wrote_tone_);
    member(out_, document_key, "version");
    json::append_integer_text(out_, version);
    close(out_, document_key, '}', true);
}

std::string write_transfer_document(const TransferDocument& document) {
    std::string out;
    TransferTextWriter writer(out, document.categories, document.exported_at);
    for (const TransferTone& tone : document.tones) {
        writer.tone(TransferToneText{.id = view_of(tone.id),
                                     .name = tone.name,
                                     .amp_dsp_id = tone.amp_dsp_id,
                                     .is_favorited = tone.is_favorited,
                                     .created_at = tone.created_at,
                                     .updated_at = tone.updated_at,
                                     .category_name = view_of(tone.category_name),
                                     .payload = &tone.payload,
                                     .cloud_id = view_of(tone.cloud_id),
                                     .cloud_updated_at = view_of(tone.cloud_updated_at),
                                     .source_meta_id = view_of(tone.source_meta_id)});
    }
    writer.finish(document.version);
    return out;
}

}  // namespace brindmoor::library
