#include "durud/session/sent_tone.hpp"

#include <algorithm>
#include <limits>
#include <map>

#include "durud/codec/catalogue.hpp"
#include "durud/codec/preset_encoder.hpp"

namespace brindmoor::durud {

namespace {

// The number of entries the preset payload writes for an effect: the catalogue's
// count for a known model, else enough for the highest index given.
std::size_t written_count(const Effect& effect, std::string_view dsp_id) {
    if (const EffectDef* row = find_effect_def(dsp_id)) return row->param_count();
    std::size_t count = effect.params.size();
    if (!effect.params.empty()) {
        const auto highest = std::ranges::max_element(effect.params, {}, &Param::index);
        if (highest->index >= 0 && highest->index < std::numeric_limits<std::int32_t>::max())
            count = std::max(count, static_cast<std::size_t>(highest->index) + 1);
    }
    return std::min(count, kMaxPresetParamCount);
}

}  // namespace

std::vector<AmpEffect> sent_tone_effects(const DurudTonePayload& tone) {
    std::vector<AmpEffect> effects;
    effects.reserve(tone.sigpath.size());
    for (const Effect& effect : tone.sigpath) {
        const std::string dsp_id(resolve_dsp_alias(effect.dspId));
        std::map<std::int32_t, float> by_index;
        for (const Param& param : effect.params) by_index[param.index] = param.value;
        std::vector<float> values(written_count(effect, dsp_id), 0.0f);
        for (std::size_t j = 0; j < values.size(); ++j)
            if (const auto found = by_index.find(static_cast<std::int32_t>(j)); found != by_index.end())
                values[j] = found->second;
        effects.push_back(AmpEffect{dsp_id, std::move(values), std::nullopt, effect.active});
    }
    return effects;
}

}  // namespace brindmoor::durud
