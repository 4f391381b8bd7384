#pragma once

#include <expected>
#include <string_view>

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

// Reads one tone at the reader's position, from an object or an array of its fields; on
// success the reader stands right behind it.
std::expected<DurudTonePayload, json::Error> read_tone_text(json::TextReader& reader,
                                                            const ToneReadRules& rules);

}  // namespace brindmoor::durud
