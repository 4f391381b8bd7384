/*
 * Creates the profile object for an amp model and ties its preset decoding to one of two readers:
 * Durud2 and DurudNeo begin with the short layout, DurudGo and Durud40 try the full layout first.
 */
#include "durud/codec/profiles.hpp"

#include <array>

#include "durud/codec/preset_reader.hpp"

namespace brindmoor::durud {

std::string_view amp_model_name(AmpModel model) {
    // Indexed by the enum's numeric value, so the order must follow AmpModel; at() throws for a
    // value past the last name.
    static constexpr std::array<std::string_view, 5> kNames{"Durud40", "Durud2", "DurudNeo", "DurudGo",
                                                            "Unknown"};
    return kNames.at(static_cast<std::size_t>(model));
}

std::optional<AmpPreset> Durud2Profile::decode_preset(ByteView payload) const {
    return read_tone_payload(payload);
}

std::optional<AmpPreset> DurudNeoProfile::decode_preset(ByteView payload) const {
    return read_tone_payload(payload);
}

std::optional<AmpPreset> DurudGoProfile::decode_preset(ByteView payload) const {
    return read_tone_payload_full(payload);
}

std::optional<AmpPreset> Durud40Profile::decode_preset(ByteView payload) const {
    return read_tone_payload_full(payload);
}

std::unique_ptr<AmpProfile> profile_for(AmpModel model) {
    switch (model) {
        case AmpModel::Durud2:
            return std::make_unique<Durud2Profile>();
        case AmpModel::DurudNeo:
            return std::make_unique<DurudNeoProfile>();
        case AmpModel::DurudGo:
            return std::make_unique<DurudGoProfile>();
        // Both leave the switch for the return below, as does a value outside the enumerators, so
        // the result is not null.
        case AmpModel::Durud40:
        case AmpModel::Unknown:
            break;
    }
    return std::make_unique<Durud40Profile>();
}

}  // namespace brindmoor::durud
