/*
 * Works out what the library needs to know about a tone from its amp and its ids. A fixed table
 * maps an amp's dspId to a category, and new_user_tone uses that lookup to fill a fresh record.
 * amp_dsp_id_of takes such a dspId from a payload's signal chain, but new_user_tone expects it as
 * an argument and does not read the chain itself. The two set builders reduce a list to its
 * distinct trimmed ids.
 */
#include "library/tone_rules.hpp"

#include <array>
#include <utility>

#include "library/text_case.hpp"

namespace brindmoor::library {
namespace {

struct AmpModel {
    std::string_view dsp_id;
    std::string_view category;
};

// The size must match the rows: with too few, the leftover entries would have an empty dsp_id and
// match an empty text.
constexpr std::array<AmpModel, 33> amp_models{{
    {"Twin", "clean"},
    {"ADClean", "clean"},
    {"Deluxe65", "clean"},
    {"RolandJC120", "clean"},
    {"TwoStoneSP50", "clean"},
    {"Plexi", "crunch"},
    {"YJM100", "crunch"},
    {"Bassman", "crunch"},
    {"ODS50CN", "crunch"},
    {"AC Boost", "crunch"},
    {"Checkmate", "crunch"},
    {"OrangeAD30", "crunch"},
    {"94MatchDCV2", "crunch"},
    {"BluesJrTweed", "crunch"},
    {"OverDrivenJM45", "crunch"},
    {"OverDrivenLuxVerb", "crunch"},
    {"EVH", "highGain"},
    {"BE101", "highGain"},
    {"Bogner", "highGain"},
    {"SLO100", "highGain"},
    {"Invader", "highGain"},
    {"6505Plus", "highGain"},
    {"Rectifier", "highGain"},
    {"SwitchAxeLead", "highGain"},
    {"AmericanHighGain", "highGain"},
    {"Acoustic", "acoustic"},
    {"FlatAcoustic", "acoustic"},
    {"AcousticAmpV2", "acoustic"},
    {"FatAcousticV2", "acoustic"},
    {"W600", "bass"},
    {"GK800", "bass"},
    {"Sunny3000", "bass"},
    {"Hammer500", "bass"},
}};

constexpr std::size_t amp_slot = 3;

}  // namespace

std::optional<std::string_view> amp_category_of(std::string_view dsp_id) {
    for (const AmpModel& model : amp_models) {
        if (model.dsp_id == dsp_id) return model.category;
    }
    return std::nullopt;
}

std::string amp_dsp_id_of(const durud::DurudTonePayload& payload) {
    // The slot counts from zero, so a chain of 3 effects gives an empty text and one of 4 gives
    // its last dspId.
    if (payload.sigpath.size() <= amp_slot) return {};
    return payload.sigpath[amp_slot].dspId;
}

UserTone new_user_tone(std::string id, std::string name, durud::DurudTonePayload payload,
                       std::string amp_dsp_id, std::string source_meta_id, double now) {
    UserTone tone;
    // Looked up before amp_dsp_id is moved from below; after the move its text could no longer be
    // relied on.
    tone.amp_category = std::string(amp_category_of(amp_dsp_id).value_or("clean"));
    tone.id = std::move(id);
    tone.name = std::move(name);
    tone.created_at = now;
    tone.updated_at = now;
    tone.payload = std::move(payload);
    tone.amp_dsp_id = std::move(amp_dsp_id);
    tone.source_meta_id = std::move(source_meta_id);
    return tone;
}

std::unordered_set<std::string> cloud_id_set(const ToneList& tones) {
    std::unordered_set<std::string> ids;
    for (const UserTone& tone : tones) {
        if (!tone.cloud_id) continue;
        const std::string_view trimmed = trim_white_space(*tone.cloud_id);
        if (!trimmed.empty()) ids.emplace(trimmed);
    }
    return ids;
}

std::unordered_set<std::string> meta_id_set(const ToneList& tones) {
    std::unordered_set<std::string> ids;
    for (const UserTone& tone : tones) {
        const std::string_view trimmed = trim_white_space(tone.payload.meta.id);
        if (!trimmed.empty()) ids.emplace(trimmed);
    }
    return ids;
}

}  // namespace brindmoor::library
