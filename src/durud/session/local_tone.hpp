#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "durud/codec/amp_preset.hpp"
#include "durud/codec/tone.hpp"

namespace brindmoor::durud {

// The session's copy of the tone on the amp.
struct LocalTone {
    std::vector<AmpEffect> effects;
    // dspIds that local swaps put into slots since the last merge.
    std::unordered_set<std::string> swapped;
};

// The effect answers to `name` by its dspId, its found name or its alias target.
bool effect_matches(const AmpEffect& effect, std::string_view name);

AmpEffect* find_local_effect(std::vector<AmpEffect>& effects, std::string_view name);
const AmpEffect* find_local_effect(const std::vector<AmpEffect>& effects, std::string_view name);

void apply_local_param(std::vector<AmpEffect>& effects, std::string_view dsp_id, std::uint64_t index, float value);
void apply_local_active(std::vector<AmpEffect>& effects, std::string_view dsp_id, bool active);
void apply_local_swap(LocalTone& tone, std::string_view old_dsp_id, std::string_view new_dsp_id,
                      const std::optional<std::vector<float>>& params);
void apply_reported_swap(LocalTone& tone, std::string_view old_dsp_id, std::string_view new_dsp_id);

// Merges (or, with `replace` or an empty copy, takes whole) a tone reported by the
// amp or just uploaded to it.
void merge_reported_tone(LocalTone& tone, std::vector<AmpEffect> incoming, bool replace);

// The copy as a tone under `meta`: bpm 120, each effect under its alias-resolved dspId
// with its values at indexes from 0.
DurudTonePayload tone_of_copy(const std::vector<AmpEffect>& effects, Meta meta);

// "DelayMono:on:2:0=0.500000,1=0.250000", or "none".
std::string effect_snapshot_text(const AmpEffect* effect);
// "bias.noisegate:2|DelayMono:5".
std::string param_counts_text(const std::vector<AmpEffect>& effects);

}  // namespace brindmoor::durud
