/*
 * Turns a preset payload into a name and a list of effects by trying strict layouts before a
 * lenient parse. The header read keeps the name and hands on a cursor placed just behind it. Both
 * layout attempts work on a copy of that cursor, so a failed attempt leaves the starting point
 * intact for the next one. The two public payload readers share the last steps and differ in
 * whether the full layout is tried first.
 */
#include "durud/codec/preset_reader.hpp"

#include "durud/codec/messages.hpp"
#include "durud/codec/wire_float.hpp"
#include "durud/protocol/tone_parser.hpp"

namespace brindmoor::durud {
namespace {

constexpr std::size_t kShortLayoutEffects = 7;
constexpr std::size_t kHeadSize = 2;

// The cursor moves only after the marker and the length have been checked against the bytes left.
// With the base at 0xA0, marker 0xA5 announces five bytes. The long marker is tested first because
// it also lies above the base and would otherwise be taken for a short length.
std::optional<std::string> read_amp_string(ByteCursor& cursor) {
    if (cursor.at_end()) {
        return std::nullopt;
    }
    const std::uint8_t marker = cursor.peek();
    std::size_t length = 0;
    std::size_t skip = 1;
    if (marker == kLongString) {
        if (cursor.remaining() < 2) {
            return std::nullopt;
        }
        length = cursor.peek(1);
        skip = 2;
    } else if (marker >= kShortStringBase) {
        length = marker - kShortStringBase;
    } else {
        return std::nullopt;
    }
    // At least `skip` bytes remain at this point, so the unsigned subtraction cannot wrap.
    if (cursor.remaining() - skip < length) {
        return std::nullopt;
    }
    cursor.pos += skip;
    return read_printable_string(cursor, length);
}

std::optional<AmpEffect> read_effect(ByteCursor& cursor) {
    auto dsp_id = read_amp_string(cursor);
    if (!dsp_id || dsp_id->empty() || cursor.remaining() < 2) {
        return std::nullopt;
    }
    const std::uint8_t state = cursor.take();
    if (state != kEffectOn && state != kEffectOff) {
        return std::nullopt;
    }
    const std::uint8_t count_byte = cursor.take();
    if (count_byte < kCountBase) {
        return std::nullopt;
    }
    const std::size_t count = count_byte - kCountBase;
    AmpEffect effect{std::move(*dsp_id), std::vector<float>(count, kUnsetParamValue), std::nullopt,
                     state == kEffectOn};
    // The first accepted value of an index wins. A refused value leaves the flag clear, so a later
    // entry with the same index can still fill it; a parameter without an accepted value keeps
    // kUnsetParamValue.
    std::vector<bool> stored(count, false);
    for (std::size_t entry = 0; entry < count; ++entry) {
        if (cursor.remaining() < kEntrySize || cursor.peek(1) != kEntrySeparator ||
            cursor.peek(2) != kFloatMarker) {
            return std::nullopt;
        }
        const std::size_t index = cursor.peek();
        const float value = read_f32_be(&cursor.bytes[cursor.pos + 3]);
        cursor.pos += kEntrySize;
        // `values` has exactly `count` places: with a count of 3, index 3 discards the whole
        // effect, not just this entry.
        if (index >= count) {
            return std::nullopt;
        }
        if (!stored[index] && accept_param_value(effect.dspId, index, value)) {
            effect.values[index] = value;
            stored[index] = true;
        }
    }
    return effect;
}

// Version, description, icon, tempo and the effect count of the full layout.
std::optional<std::vector<AmpEffect>> read_full_layout_effects(ByteCursor cursor) {
    for (int text = 0; text < 3; ++text) {
        if (!read_amp_string(cursor)) {
            return std::nullopt;
        }
    }
    // Float marker at offset 0, tempo at 1 to 4, count byte at 5. The tempo is passed over unread.
    constexpr std::size_t kTempoAndCount = 6;
    if (cursor.remaining() < kTempoAndCount || cursor.peek() != kFloatMarker || cursor.peek(5) < kCountBase) {
        return std::nullopt;
    }
    const std::size_t count = cursor.peek(5) - kCountBase;
    cursor.pos += kTempoAndCount;
    return read_effects(cursor, count);
}

// The name is moved out only once the effects have been read, so the lenient parser still receives
// it after a failure, together with the offset before the optional string.
std::optional<AmpPreset> read_short_layout_or_lenient(ToneHeader header, ByteView payload) {
    ByteCursor cursor = header.after_name;
    skip_one_char_string(cursor);
    if (auto effects = read_effects(cursor, kShortLayoutEffects)) {
        return AmpPreset{std::move(header.name), std::move(*effects)};
    }
    return parse_tone_lenient(std::move(header.name), payload, header.after_name.pos);
}

}  // namespace

std::optional<ToneHeader> read_tone_header(ByteView payload) {
    if (payload.size() < kHeadSize + 1) {
        return std::nullopt;
    }
    ByteCursor cursor{payload, kHeadSize};
    if (!read_amp_string(cursor)) {
        return std::nullopt;
    }
    auto name = read_amp_string(cursor);
    if (!name) {
        return std::nullopt;
    }
    return ToneHeader{std::move(*name), cursor};
}

// The byte after the character decides. In A1 41 A5 it can open the next string, so two bytes are
// skipped; in A5 44 65, the start of a longer name, it is a plain letter and the cursor stays.
void skip_one_char_string(ByteCursor& cursor) {
    const std::size_t left = cursor.remaining();
    if (left >= 3 && cursor.peek() >= 0xA0 && cursor.peek() <= 0xBF && cursor.peek(1) < 0x80 &&
        cursor.peek(2) > 0x9F) {
        cursor.pos += 2;
    } else if (left >= 4 && cursor.peek() == kLongString && cursor.peek(1) == 0x01 && cursor.peek(3) > 0x9F) {
        cursor.pos += 3;
    }
}

std::optional<std::vector<AmpEffect>> read_effects(ByteCursor& cursor, std::size_t count) {
    // Zero effects count as a failure, which makes the full layout give way to the short one.
    if (count == 0) {
        return std::nullopt;
    }
    std::vector<AmpEffect> effects;
    effects.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto effect = read_effect(cursor);
        if (!effect) {
            return std::nullopt;
        }
        effects.push_back(std::move(*effect));
    }
    return effects;
}

std::optional<AmpPreset> read_tone_payload(ByteView payload) {
    auto header = read_tone_header(payload);
    if (!header) {
        return std::nullopt;
    }
    return read_short_layout_or_lenient(std::move(*header), payload);
}

std::optional<AmpPreset> read_tone_payload_full(ByteView payload) {
    auto header = read_tone_header(payload);
    if (!header) {
        return std::nullopt;
    }
    if (!header->after_name.at_end()) {
        if (auto effects = read_full_layout_effects(header->after_name)) {
            return AmpPreset{std::move(header->name), std::move(*effects)};
        }
    }
    return read_short_layout_or_lenient(std::move(*header), payload);
}

}  // namespace brindmoor::durud
