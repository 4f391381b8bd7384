#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brindmoor::durud {

// One parameter setting: its position in the model's parameter list and its value.
struct Param {
    std::int32_t index = 0;
    float value = 0.0f;

    friend bool operator==(const Param&, const Param&) = default;
};

// One pedal of the chain.
struct Effect {
    bool active = false;
    std::string dspId;
    std::vector<Param> params;

    friend bool operator==(const Effect&, const Effect&) = default;
};

// The descriptive texts of a tone.
struct Meta {
    std::string name;
    std::string icon;
    std::string description;
    std::string version;
    std::string id;

    friend bool operator==(const Meta&, const Meta&) = default;
};

// A complete amp setting. The amp holds seven slots, but the list may have any length;
// only the preset encoder fills up or cuts to seven.
struct DurudTonePayload {
    std::optional<float> bpm;
    std::optional<float> loudness;
    std::optional<float> extraGain;
    std::vector<Effect> sigpath;
    Meta meta;

    friend bool operator==(const DurudTonePayload&, const DurudTonePayload&) = default;
};

// One entry of a shared tone collection.
struct SharedToneEntryDto {
    std::string name;
    DurudTonePayload payload;

    friend bool operator==(const SharedToneEntryDto&, const SharedToneEntryDto&) = default;
};

// The names under which the strict readers report these records; the fields are identical.
using DurudTonePayloadDto = DurudTonePayload;
using EffectDto = Effect;
using ParamDto = Param;
using MetaDto = Meta;

// A deep copy: no text or list is shared with the original.
DurudTonePayload clone_tone_payload(const DurudTonePayload& tone);

}  // namespace brindmoor::durud
