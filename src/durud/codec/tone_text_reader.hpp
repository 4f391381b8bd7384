#pragma once

#include <expected>
#include <string_view>
#include <vector>

#include "durud/codec/tone.hpp"
#include "json/error.hpp"
#include "json/text_reader.hpp"

namespace brindmoor::durud {

// How a family of tone readers words its records and reads a parameter's "value". The strict
// readers accept only numbers there; the lenient readers turn any JSON value into a number.
struct ToneReadRules {
    std::string_view payload_record;  // e.g. "struct DurudTonePayloadDto"
    std::string_view effect_record;
    std::string_view param_record;
    std::string_view meta_record;
    bool lenient_values = false;
};

inline constexpr ToneReadRules kStrictToneRules{"struct DurudTonePayloadDto", "struct EffectDto",
                                                "struct ParamDto", "struct MetaDto", false};
inline constexpr ToneReadRules kLenientToneRules{"struct DurudTonePayload", "struct Effect", "struct Raw",
                                                 "struct Meta", true};

// Where a reader gathers a tone's effects and an effect's parameters before the tone gets
// its lists, each allocated once at its size. Kept from tone to tone by a reader of many
// tones, so the gathering lists are allocated only for the first.
struct ToneReadScratch {
    std::vector<Effect> effects;
    std::vector<Param> params;
};

// Reads one tone at the reader's position, from an object or an array of its fields; on
// success the reader stands right behind it.
std::expected<DurudTonePayload, json::Error> read_tone_text(json::TextReader& reader,
                                                            const ToneReadRules& rules);
std::expected<DurudTonePayload, json::Error> read_tone_text(json::TextReader& reader,
                                                            const ToneReadRules& rules,
                                                            ToneReadScratch& scratch);

}  // namespace brindmoor::durud
