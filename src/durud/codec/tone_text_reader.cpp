/*
 * Builds a tone directly from JSON text in one pass. read_record_text and read_sequence_text walk
 * the structure and call back for each field or element; a field number is a position in the
 * tables of tone_fields.hpp. Each callback must consume exactly one value, because the reader's
 * position is shared by all helpers. The rules travel down to the parameters, where strict and
 * lenient reading part. The first error ends the read and is passed up, and the partly filled tone
 * is dropped.
 */
#include "durud/codec/tone_text_reader.hpp"

#include <iterator>

#include "durud/codec/record_text_reader.hpp"
#include "durud/codec/tone_fields.hpp"
#include "durud/codec/tone_value_rules.hpp"

namespace brindmoor::durud {
namespace {

using json::Error;
using json::TextReader;
using Failure = std::unexpected<Error>;
using Done = std::expected<void, Error>;

Done read_optional_f32(TextReader& reader, std::optional<float>& out) {
    // Peeking leaves the token in place, so read_null or read_number still finds it.
    const auto token = reader.peek();
    if (!token) {
        return Failure(token.error());
    }
    if (*token == json::Token::null) {
        out.reset();
        return reader.read_null();
    }
    const auto number = reader.read_number("f32");
    if (!number) {
        return Failure(number.error());
    }
    out = number->as_f32();
    return {};
}

Done read_string(TextReader& reader, std::string& out) {
    auto text = reader.read_string("a string");
    if (!text) {
        return Failure(text.error());
    }
    out = std::move(*text);
    return {};
}

Done read_index(TextReader& reader, std::int32_t& out) {
    const auto number = reader.read_number("i32");
    if (!number) {
        return Failure(number.error());
    }
    // A number can still be unfit as an index: 1.5 is not an integer, and 3000000000 exceeds the
    // 32-bit maximum of 2147483647. Both are refused here.
    const auto index = index_from_number(*number);
    if (!index) {
        // The rule yields plain text; the reader turns it into a json::Error like the other
        // failures.
        return Failure(reader.error(index.error()));
    }
    out = *index;
    return {};
}

// With strict rules anything but a number is an error. With lenient rules true gives 1.0, while
// null, a string or an object gives 0.0; malformed JSON fails under both.
Done read_value(TextReader& reader, const ToneReadRules& rules, float& out) {
    if (!rules.lenient_values) {
        const auto number = reader.read_number("f32");
        if (!number) {
            return Failure(number.error());
        }
        out = number->as_f32();
        return {};
    }
    // A number, the usual value, is read as it stands; any other value is read whole.
    const auto token = reader.peek();
    if (!token) {
        return Failure(token.error());
    }
    // This path only saves building a json::Value. The result is the same, since the overload for
    // values passes numbers on to the one for numbers.
    if (*token == json::Token::number) {
        const auto number = reader.read_number();
        if (!number) {
            return Failure(number.error());
        }
        out = lenient_param_value(*number);
        return {};
    }
    // Even a nested object that counts as 0.0 has to be consumed, or the reader would not stand at
    // the next field.
    const auto value = reader.read_value();
    if (!value) {
        return Failure(value.error());
    }
    out = lenient_param_value(*value);
    return {};
}

Done read_param(TextReader& reader, const ToneReadRules& rules, Param& param) {
    return read_record_text(reader, rules.param_record, kParamFields, [&](std::size_t field) -> Done {
        return field == 0 ? read_index(reader, param.index) : read_value(reader, rules, param.value);
    });
}

// `scratch` gathers the parameters, so the effect's own list is allocated once at its size.
Done read_effect(TextReader& reader, const ToneReadRules& rules, Effect& effect,
                 std::vector<Param>& scratch) {
    return read_record_text(reader, rules.effect_record, kEffectFields, [&](std::size_t field) -> Done {
        switch (field) {
            case 0: {
                const auto active = reader.read_bool("a boolean");
                if (!active) {
                    return Failure(active.error());
                }
                effect.active = *active;
                return {};
            }
            case 1:
                return read_string(reader, effect.dspId);
            default:
                // Clearing removes the previous effect's parameters but keeps the buffer for
                // reuse.
                scratch.clear();
                if (auto read = read_sequence_text(
                        reader, [&]() -> Done { return read_param(reader, rules, scratch.emplace_back()); });
                    !read) {
                    return read;
                }
                // A copy, not a move, so that `scratch` keeps its buffer for the next effect.
                effect.params.assign(scratch.begin(), scratch.end());
                return {};
        }
    });
}

// The effects go to the scratch list first, so the tone's own list is allocated once at
// its size.
Done read_sigpath(TextReader& reader, const ToneReadRules& rules, std::vector<Effect>& sigpath,
                  ToneReadScratch& scratch) {
    // Also removes what an earlier tone, or a read that failed halfway, left behind.
    scratch.effects.clear();
    const auto read = read_sequence_text(reader, [&]() -> Done {
        // Effects and parameters gather in separate lists, so growing the parameter list cannot
        // move the effect being filled.
        return read_effect(reader, rules, scratch.effects.emplace_back(), scratch.params);
    });
    if (!read) return read;
    // Moving hands over each effect's strings and parameter list without copying them. The emptied
    // effects stay in the scratch list until the next clear.
    sigpath.assign(std::make_move_iterator(scratch.effects.begin()),
                   std::make_move_iterator(scratch.effects.end()));
    return {};
}

Done read_meta(TextReader& reader, const ToneReadRules& rules, Meta& meta) {
    // The pointers follow the order of kMetaFields, so the field number is the index: field 3
    // fills `version`. Change both together.
    std::array<std::string*, 5> texts{&meta.name, &meta.icon, &meta.description, &meta.version, &meta.id};
    return read_record_text(reader, rules.meta_record, kMetaFields,
                            [&](std::size_t field) -> Done { return read_string(reader, *texts[field]); });
}

}  // namespace

std::expected<DurudTonePayload, json::Error> read_tone_text(json::TextReader& reader,
                                                            const ToneReadRules& rules) {
    // This scratch lasts for one tone; a caller with many tones passes its own to the other
    // overload.
    ToneReadScratch scratch;
    return read_tone_text(reader, rules, scratch);
}

// The scratch is overwritten during the call, so it must not serve two reads at the same time.
std::expected<DurudTonePayload, json::Error> read_tone_text(json::TextReader& reader,
                                                            const ToneReadRules& rules,
                                                            ToneReadScratch& scratch) {
    DurudTonePayload tone;
    const auto read =
        read_record_text(reader, rules.payload_record, kToneFields, [&](std::size_t field) -> Done {
            // The cases follow the order of kToneFields. An optional number whose key is absent
            // keeps the empty state it starts with.
            switch (field) {
                case 0:
                    return read_optional_f32(reader, tone.bpm);
                case 1:
                    return read_optional_f32(reader, tone.loudness);
                case 2:
                    return read_optional_f32(reader, tone.extraGain);
                case 3:
                    return read_sigpath(reader, rules, tone.sigpath, scratch);
                default:
                    return read_meta(reader, rules, tone.meta);
            }
        });
    if (!read) {
        return Failure(read.error());
    }
    return tone;
}

}  // namespace brindmoor::durud
