#include "durud/codec/amp_preset.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace brindmoor::durud {
namespace {
// 1.001 rounded to single precision, and the single-precision sum of 1.2 and 0.001 (one step
// above the float nearest to 1.201), exactly as the amp's own editor bounds its values.
const float kMaxValue = std::bit_cast<float>(std::uint32_t{0x3F8020C5});
const float kMaxEqLevel = std::bit_cast<float>(std::uint32_t{0x3F99BA5F});
constexpr std::size_t kEqLevelIndex = 6;
}  // namespace

bool accept_param_value(std::string_view dsp_id, std::size_t index, float value) {
    const bool eq_level = index == kEqLevelIndex && (dsp_id == "GuitarEQ6" || dsp_id == "BassEQ6");
    const float maximum = eq_level ? kMaxEqLevel : kMaxValue;
    return std::isfinite(value) && !(value < 0.0f) && value <= maximum;
}

}  // namespace brindmoor::durud
