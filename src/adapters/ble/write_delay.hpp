#pragma once

// The pause between the pieces of one write, from BRINDMOOR_BLE_WRITE_DELAY_MS.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace brindmoor::adapters {

inline constexpr std::uint64_t default_write_delay_ms = 10;

// The longest pause the clocks can add to any time point without overflowing;
// larger settings are clamped to it.
inline constexpr std::chrono::milliseconds max_write_delay =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds::max() / 2);

// The setting's value in milliseconds: an unsigned decimal with at most one leading
// "+", 10 when absent (nullopt) or malformed.
std::uint64_t write_delay_ms_from_text(std::optional<std::string_view> text);

// The millisecond count as a duration, clamped to max_write_delay.
std::chrono::milliseconds write_delay_from_ms(std::uint64_t milliseconds);

// Reads BRINDMOOR_BLE_WRITE_DELAY_MS from the environment.
std::chrono::milliseconds write_delay_from_environment();

}  // namespace brindmoor::adapters
