#pragma once

#include <vector>

#include "durud/codec/amp_preset.hpp"
#include "durud/codec/tone.hpp"

namespace brindmoor::durud {

// The effects of an uploaded tone in the form the session keeps the amp's tone:
// one per preset slot the encoder wrote (seven), under its alias-resolved dspId, with the values the
// preset payload carries for it (position j is the value written for parameter j,
// 0.0 where the tone gives none, a repeated index keeping its last value).
std::vector<AmpEffect> sent_tone_effects(const DurudTonePayload& tone);

}  // namespace brindmoor::durud
