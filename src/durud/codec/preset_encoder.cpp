/*
 * Turns a tone into the blocks that upload it as a preset. The tone is first written as one
 * payload with texts, tempo, seven effect slots, optional gains and a closing checksum; that
 * payload is then cut into numbered chunks, and each chunk is framed and wrapped in a block of its
 * own. Limits are checked before the sequence counter is touched, so a refused tone leaves it
 * unchanged. PresetEncoder runs the same path either on a copy of its counter or on the counter
 * itself.
 */
#include "durud/codec/preset_encoder.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <utility>

#include "durud/codec/catalogue.hpp"
#include "durud/codec/framing.hpp"
#include "durud/codec/messages.hpp"
#include "durud/codec/wire_float.hpp"

namespace brindmoor::durud {
namespace {

// A short text adds its length to 0xA0, so 31 bytes give 0xBF, the last marker of that range; from
// 32 on the long form is needed.
constexpr std::size_t kShortStringLimit = 32;
// The count marker 0x90 + 7. It is written as a constant, so it holds only while kPresetSlotCount
// is 7.
constexpr std::uint8_t kSevenSlots = 0x97;
constexpr float kDefaultTempo = 120.0f;
constexpr std::size_t kChunkHeaderSize = 3;
// 203 - 3 = 200 payload bytes, so that the chunk with its header still fits one block.
constexpr std::size_t kMaxChunkSize = kMaxBlockBody - kChunkHeaderSize;
constexpr std::string_view kFillerDspId = "bias.noisegate";

struct Alias {
    std::string_view from;
    std::string_view to;
};
constexpr std::array<Alias, 3> kAliases{{
    {"DelayMultiHead", "DelayMono"},
    {"DelayMW", "DelayMono"},
    {"bias.reve", "bias.reverb"},
}};

// One step only: the result is not looked up again, so an alias must point straight at its final
// name.
std::optional<std::string_view> alias_target(std::string_view name) {
    for (const Alias& alias : kAliases) {
        if (alias.from == name) {
            return alias.to;
        }
    }
    return std::nullopt;
}

// The longest prefix of at most `limit` bytes that does not split a UTF-8 character.
std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    // text[end] is the first byte left out. If it is a continuation byte, the cut lies inside a
    // character, and end moves back to that character's lead byte, which is then left out as well.
    while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

void write_long_string(std::string_view text, Bytes& out) {
    const std::string_view kept = utf8_prefix(text, kMaxAmpStringLength);
    out.push_back(kLongString);
    out.push_back(static_cast<std::uint8_t>(kept.size()));
    out.insert(out.end(), kept.begin(), kept.end());
}

void write_float(float value, Bytes& out) {
    out.push_back(kFloatMarker);
    append_f32_be(value, out);
}

// How many parameter entries a slot gets.
std::size_t slot_param_count(const Effect& effect, std::string_view dsp_id) {
    // For a known model the catalogue decides the count, whatever the tone supplies; surplus
    // parameters are not written and missing ones are filled in.
    if (const EffectDef* row = find_effect_def(dsp_id)) {
        return row->param_count();
    }
    // An unknown model needs room up to its highest index: two parameters with indices 0 and 4
    // give max(2, 5) = 5 entries.
    std::size_t count = effect.params.size();
    if (!effect.params.empty()) {
        const auto highest =
            std::max_element(effect.params.begin(), effect.params.end(),
                             [](const Param& a, const Param& b) { return a.index < b.index; });
        // A negative index would turn into a huge size when cast, and the largest int32 value is
        // left out too; in both cases the number of parameters stands.
        if (highest->index >= 0 && highest->index < std::numeric_limits<std::int32_t>::max()) {
            count = std::max(count, static_cast<std::size_t>(highest->index) + 1);
        }
    }
    return std::min(count, kMaxPresetParamCount);
}

void write_slot(const Effect& effect, std::string_view dsp_id, Bytes& out) {
    write_amp_string(dsp_id, out);
    out.push_back(effect.active ? kEffectOn : kEffectOff);
    const std::vector<float> values = written_slot_values(effect, dsp_id);
    // The count and the entries come from the same vector, so they cannot disagree; an EQ with
    // seven values writes 0x97.
    out.push_back(static_cast<std::uint8_t>(kCountBase + values.size()));
    for (std::size_t j = 0; j < values.size(); ++j) {
        out.insert(out.end(), {static_cast<std::uint8_t>(j), kEntrySeparator});
        write_float(values[j], out);
    }
}

// A sum modulo 256 that skips the two lead bytes 00 7F, so the payload must be at least two bytes
// long. It differs from the exclusive-or used for frames.
std::uint8_t payload_checksum(ByteView payload) {
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : payload.subspan(2)) {
        sum = static_cast<std::uint8_t>(sum + byte);
    }
    return sum;
}

}  // namespace

// A name kept from a damaged payload is tried first; if it is no alias, dsp_id itself is resolved,
// and a name without an alias comes back as it is. "DelayMW" gives "DelayMono".
std::string_view resolve_dsp_alias(std::string_view dsp_id, std::optional<std::string_view> found_name) {
    if (found_name) {
        if (const auto target = alias_target(*found_name)) {
            return *target;
        }
    }
    return alias_target(dsp_id).value_or(dsp_id);
}

std::vector<float> written_slot_values(const Effect& effect, std::string_view dsp_id) {
    std::map<std::int32_t, float> given;
    for (const Param& param : effect.params) {
        // When an index occurs twice, the later parameter wins.
        given[param.index] = param.value;
    }
    // Indices without a given value are sent as 0, not as the 0.5 that the reading side starts
    // from.
    std::vector<float> values(slot_param_count(effect, dsp_id), 0.0f);
    for (std::size_t j = 0; j < values.size(); ++j) {
        if (const auto found = given.find(static_cast<std::int32_t>(j)); found != given.end()) {
            values[j] = found->second;
        }
    }
    return values;
}

void write_amp_string(std::string_view text, Bytes& out) {
    if (text.size() < kShortStringLimit) {
        out.push_back(static_cast<std::uint8_t>(kShortStringBase + text.size()));
        out.insert(out.end(), text.begin(), text.end());
    } else {
        write_long_string(text, out);
    }
}

// Surplus effects are cut off and free places are filled with inactive noise gates. A filler has
// no parameters of its own, so its two catalogue entries are written as 0.
std::vector<Effect> written_slots(const DurudTonePayload& tone) {
    const std::size_t kept = std::min(tone.sigpath.size(), kPresetSlotCount);
    std::vector<Effect> slots(tone.sigpath.begin(), tone.sigpath.begin() + static_cast<std::ptrdiff_t>(kept));
    slots.resize(kPresetSlotCount, Effect{false, std::string(kFillerDspId), {}});
    return slots;
}

Bytes encode_tone_payload(const DurudTonePayload& tone) {
    Bytes out{0x00, 0x7F};
    // The id is written in the long form even when it is short, unlike the texts after it.
    write_long_string(tone.meta.id, out);
    write_amp_string(tone.meta.name, out);
    write_amp_string(tone.meta.version, out);
    write_amp_string(tone.meta.description, out);
    write_amp_string(tone.meta.icon, out);
    write_float(tone.bpm.value_or(kDefaultTempo), out);
    out.push_back(kSevenSlots);

    for (const Effect& effect : written_slots(tone)) write_slot(effect, resolve_dsp_alias(effect.dspId), out);
    // An absent value writes nothing, not even a placeholder.
    if (tone.loudness) {
        write_float(*tone.loudness, out);
    }
    if (tone.extraGain) {
        write_float(*tone.extraGain, out);
    }
    // The sum is taken before its own byte is appended and covers everything written so far except
    // the lead.
    out.push_back(payload_checksum(out));
    return out;
}

// 450 bytes in chunks of 200 give (450 + 199) / 200 = 3 chunks of 200, 200 and 50 bytes.
// chunk_size must not be 0, and the total, index and size must each fit one byte.
std::vector<Bytes> preset_chunk_bodies(ByteView payload, std::size_t chunk_size) {
    const std::size_t total = (payload.size() + chunk_size - 1) / chunk_size;
    std::vector<Bytes> bodies;
    bodies.reserve(total);
    for (std::size_t i = 0; i < total; ++i) {
        const ByteView chunk =
            payload.subspan(i * chunk_size, std::min(chunk_size, payload.size() - i * chunk_size));
        Bytes& body = bodies.emplace_back();
        body.reserve(kChunkHeaderSize + chunk.size());
        body.assign({static_cast<std::uint8_t>(total), static_cast<std::uint8_t>(i),
                     static_cast<std::uint8_t>(chunk.size())});
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    return bodies;
}

std::expected<PresetBlocks, std::string> encode_preset_chunks(std::uint8_t& counter,
                                                              const DurudTonePayload& tone, bool advance_once,
                                                              std::size_t chunk_size) {
    if (chunk_size == 0 || chunk_size > kMaxChunkSize) {
        return std::unexpected(std::string("The tone cannot be cut into chunks of this size."));
    }
    const Bytes payload = encode_tone_payload(tone);
    const std::size_t total = (payload.size() + chunk_size - 1) / chunk_size;
    if (total > kMaxPresetChunks) {
        return std::unexpected(std::string("The tone is too large to send to the amp."));
    }
    const std::uint8_t seq0 = counter;
    PresetBlocks blocks;
    blocks.reserve(total);
    for (const Bytes& body : preset_chunk_bodies(payload, chunk_size)) {
        // With the counter at 5 and three chunks, advance_once sends 5, 5, 5 and leaves 6;
        // otherwise the chunks carry 5, 6, 7 and the counter ends at 8.
        const std::uint8_t seq = advance_once ? seq0 : counter;
        blocks.push_back(wrap_in_block(
            encode_frame(counter, amp_cmd::kWrite, amp_sub::kPreset, body, seq, !advance_once)));
    }
    if (advance_once) {
        counter = next_sequence(counter);
    }
    return blocks;
}

// Works on a copy, so the blocks are the ones an advancing call would give now, and counter_ keeps
// its value.
std::expected<PresetBlocks, std::string> PresetEncoder::encode_preset_detached(const DurudTonePayload& tone,
                                                                               bool advance_once,
                                                                               std::size_t chunk_size) const {
    std::uint8_t copy = counter_;
    return encode_preset_chunks(copy, tone, advance_once, chunk_size);
}

// Steps counter_ itself, so the next message continues after these blocks.
std::expected<PresetBlocks, std::string> PresetEncoder::encode_preset_advancing(const DurudTonePayload& tone,
                                                                                bool advance_once,
                                                                                std::size_t chunk_size) {
    return encode_preset_chunks(counter_, tone, advance_once, chunk_size);
}

}  // namespace brindmoor::durud
