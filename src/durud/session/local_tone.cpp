/*
 * Edits and queries the session's copy of the amp's tone, which the callers own and pass in.
 * Effects are found through effect_matches, so an effect answers to its id, its found name and the
 * alias they resolve to. Local swaps also note the new names in the tone's swapped set;
 * merge_reported_tone reads that set to decide whose values win, then empties it. The remaining
 * functions turn the copy into a tone payload or into text.
 */
#include "durud/session/local_tone.hpp"

#include <cmath>
#include <cstdio>

#include "durud/codec/catalogue.hpp"
#include "durud/codec/preset_encoder.hpp"

namespace brindmoor::durud {

namespace {

// No value means the effect is unknown, which differs from a known effect with no parameters.
std::optional<std::size_t> catalogue_count(std::string_view dsp_id) {
    if (const auto* def = find_effect_def(dsp_id)) return def->param_count();
    return std::nullopt;
}

// The value widened to 64 bits with six decimals; NaN and infinities by name.
std::string six_decimals(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Large enough for any float: the largest has 39 digits before the point, which with sign,
    // point, six decimals and terminator makes 48 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(value));
    return buffer;
}

}  // namespace

// The alias is resolved last, for a name that is neither of the two stored spellings.
bool effect_matches(const AmpEffect& effect, std::string_view name) {
    if (effect.dspId == name) return true;
    if (effect.found_name && *effect.found_name == name) return true;
    return resolve_dsp_alias(effect.dspId, effect.found_name) == name;
}

// The first match wins. The pointer leads into the vector and is valid only until the vector is
// resized or replaced.
AmpEffect* find_local_effect(std::vector<AmpEffect>& effects, std::string_view name) {
    for (auto& effect : effects)
        if (effect_matches(effect, name)) return &effect;
    return nullptr;
}

const AmpEffect* find_local_effect(const std::vector<AmpEffect>& effects, std::string_view name) {
    for (const auto& effect : effects)
        if (effect_matches(effect, name)) return &effect;
    return nullptr;
}

void apply_local_param(std::vector<AmpEffect>& effects, std::string_view dsp_id, std::uint64_t index, float value) {
    AmpEffect* effect = find_local_effect(effects, dsp_id);
    // The list of values never grows here: with 3 values, index 3 is ignored.
    if (effect == nullptr || index >= effect->values.size()) return;
    float& stored = effect->values[index];
    // NaN compares unequal to everything, so it is always written.
    if (!(stored == value)) stored = value;
}

void apply_local_active(std::vector<AmpEffect>& effects, std::string_view dsp_id, bool active) {
    if (AmpEffect* effect = find_local_effect(effects, dsp_id)) effect->active = active;
}

void apply_local_swap(LocalTone& tone, std::string_view old_dsp_id, std::string_view new_dsp_id,
                      const std::optional<std::vector<float>>& params) {
    AmpEffect* effect = find_local_effect(tone.effects, old_dsp_id);
    if (effect == nullptr) return;
    const std::string resolved(resolve_dsp_alias(new_dsp_id));
    // The id as given is looked up first; the resolved one is tried only if the catalogue lacks
    // it.
    std::optional<std::size_t> count = catalogue_count(new_dsp_id);
    if (!count) count = catalogue_count(resolved);

    effect->dspId = std::string(new_dsp_id);
    // The resolved id is stored only when it differs, so the effect can be found by either
    // spelling.
    effect->found_name = resolved != new_dsp_id ? std::optional<std::string>(resolved) : std::nullopt;
    // Given values are taken whole, whatever the catalogue's count. Without them a known effect
    // with 3 parameters gets 0.5 three times, and an unknown one keeps the values of the effect it
    // replaces.
    if (params) {
        effect->values = *params;
    } else if (count) {
        effect->values.assign(*count, 0.5f);
    }
    // Both spellings are noted so that the next merge recognises the slot.
    tone.swapped.insert(std::string(new_dsp_id));
    tone.swapped.insert(resolved);
}

// Stores the names the other way round from apply_local_swap: the resolved id becomes dspId and
// the reported one the found name. Values, active flag and the swapped set stay as they are.
void apply_reported_swap(LocalTone& tone, std::string_view old_dsp_id, std::string_view new_dsp_id) {
    AmpEffect* effect = find_local_effect(tone.effects, old_dsp_id);
    if (effect == nullptr) return;
    const std::string resolved(resolve_dsp_alias(new_dsp_id, new_dsp_id));
    effect->found_name = resolved != new_dsp_id ? std::optional<std::string>(std::string(new_dsp_id)) : std::nullopt;
    effect->dspId = resolved;
}

// The report decides the number and order of effects, while local values win where the same effect
// sits at the same position. With local gate, amp and reported gate, delay, reverb, the local gate
// is kept and the other two come from the report.
void merge_reported_tone(LocalTone& tone, std::vector<AmpEffect> incoming, bool replace) {
    // With nothing local to preserve, or when told to replace, the report is taken as it is.
    if (replace || tone.effects.empty()) {
        tone.effects = std::move(incoming);
        tone.swapped.clear();
        return;
    }
    const auto swapped_local = [&](const AmpEffect& effect) {
        for (const auto& name : tone.swapped)
            if (effect_matches(effect, name)) return true;
        return false;
    };
    std::vector<AmpEffect> merged;
    merged.reserve(incoming.size());
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        AmpEffect& reported = incoming[i];
        if (i < tone.effects.size() && effect_matches(tone.effects[i], reported.dspId)) {
            AmpEffect local = tone.effects[i];
            // After a local swap the values may be mere defaults, so the amp's values and active
            // flag replace them; the local names stay.
            if (swapped_local(local)) {
                local.values = std::move(reported.values);
                local.active = reported.active;
            }
            merged.push_back(std::move(local));
        } else {
            merged.push_back(std::move(reported));
        }
    }
    tone.effects = std::move(merged);
    // The swaps are settled by this report, so later merges keep local values for these effects
    // too.
    tone.swapped.clear();
}

DurudTonePayload tone_of_copy(const std::vector<AmpEffect>& effects, Meta meta) {
    DurudTonePayload tone;
    // The tempo is fixed at 120, as the effects passed in are the only source besides the meta.
    tone.bpm = 120.0f;
    for (const AmpEffect& effect : effects) {
        Effect copied{effect.active, std::string(resolve_dsp_alias(effect.dspId, effect.found_name)), {}};
        // A value's position becomes its parameter index, so the order of the values must be kept.
        for (std::size_t i = 0; i < effect.values.size(); ++i)
            copied.params.push_back(Param{static_cast<std::int32_t>(i), effect.values[i]});
        tone.sigpath.push_back(std::move(copied));
    }
    tone.meta = std::move(meta);
    return tone;
}

// An active effect "x" with values 0.5 and 1 gives "x:on:2:0=0.500000,1=1.000000"; an inactive one
// without values gives "x:off:0".
std::string effect_snapshot_text(const AmpEffect* effect) {
    if (effect == nullptr) return "none";
    std::string values;
    for (std::size_t i = 0; i < effect->values.size(); ++i) {
        if (i != 0) values += ",";
        values += std::to_string(i) + "=" + six_decimals(effect->values[i]);
    }
    std::string text = effect->dspId + (effect->active ? ":on:" : ":off:") + std::to_string(effect->values.size());
    if (!values.empty()) text += ":" + values;
    return text;
}

// Two effects with 3 and 5 values give "x:3|y:5"; an empty list gives empty text.
std::string param_counts_text(const std::vector<AmpEffect>& effects) {
    std::string text;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        if (i != 0) text += "|";
        text += effects[i].dspId + ":" + std::to_string(effects[i].values.size());
    }
    return text;
}

}  // namespace brindmoor::durud
