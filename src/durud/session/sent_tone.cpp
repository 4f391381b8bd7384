#include "durud/session/sent_tone.hpp"

#include "durud/codec/preset_encoder.hpp"

namespace brindmoor::durud {

std::vector<AmpEffect> sent_tone_effects(const DurudTonePayload& tone) {
    // The amp holds exactly the slots the encoder wrote, so the copy keeps those.
    std::vector<AmpEffect> effects;
    effects.reserve(kPresetSlotCount);
    for (const Effect& effect : written_slots(tone)) {
        std::string dsp_id(resolve_dsp_alias(effect.dspId));
        std::vector<float> values = written_slot_values(effect, dsp_id);
        effects.push_back(AmpEffect{std::move(dsp_id), std::move(values), std::nullopt, effect.active});
    }
    return effects;
}

}  // namespace brindmoor::durud
