#include "durud/session/sent_tone.hpp"

#include "durud/codec/preset_encoder.hpp"

namespace brindmoor::durud {

std::vector<AmpEffect> sent_tone_effects(const DurudTonePayload& tone) {
    std::vector<AmpEffect> effects;
    effects.reserve(tone.sigpath.size());
    for (const Effect& effect : tone.sigpath) {
        std::string dsp_id(resolve_dsp_alias(effect.dspId));
        std::vector<float> values = written_slot_values(effect, dsp_id);
        effects.push_back(AmpEffect{std::move(dsp_id), std::move(values), std::nullopt, effect.active});
    }
    return effects;
}

}  // namespace brindmoor::durud
