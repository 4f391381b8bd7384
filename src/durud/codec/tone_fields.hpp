#pragma once

// The fields of the tone records in their JSON order, shared by the readers of
// tone text and of parsed tone values.

#include <array>

#include "durud/codec/record_text_reader.hpp"

namespace brindmoor::durud {

inline constexpr std::array<FieldSpec, 5> kToneFields{
    {{"bpm", false}, {"loudness", false}, {"extraGain", false}, {"sigpath"}, {"meta"}}};
inline constexpr std::array<FieldSpec, 3> kEffectFields{{{"active"}, {"dspId"}, {"params"}}};
inline constexpr std::array<FieldSpec, 2> kParamFields{{{"index"}, {"value"}}};
inline constexpr std::array<FieldSpec, 5> kMetaFields{
    {{"name"}, {"icon"}, {"description"}, {"version"}, {"id"}}};

}  // namespace brindmoor::durud
