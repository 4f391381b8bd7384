#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindmoor::durud {

// One effect as read from the amp's preset payload. Every value starts at 0.5 and keeps it unless
// the payload supplies an accepted value.
struct AmpEffect {
    std::string dspId;
    std::vector<float> values;
    // The model name exactly as it stood in a damaged payload; only the lenient parser sets it.
    std::optional<std::string> found_name;
    bool active = false;

    friend bool operator==(const AmpEffect&, const AmpEffect&) = default;
};

// A tone as read from the amp.
struct AmpPreset {
    std::string name;
    std::vector<AmpEffect> effects;

    friend bool operator==(const AmpPreset&, const AmpPreset&) = default;
};

inline constexpr float kUnsetParamValue = 0.5f;

// Whether a value read from the amp is stored: finite, not below zero and not above the
// maximum (1.001 in single precision; 1.2 + 0.001 for the "Level" of the two EQs).
bool accept_param_value(std::string_view dsp_id, std::size_t index, float value);

}  // namespace brindmoor::durud
