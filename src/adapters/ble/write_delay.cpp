/*
 * Turns an environment setting into a bounded pause: text is parsed to a count, falling back to
 * the default, then clamped.
 */
#include "adapters/ble/write_delay.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace brindmoor::adapters {

std::uint64_t write_delay_ms_from_text(std::optional<std::string_view> text) {
    if (!text) return default_write_delay_ms;
    std::string_view digits = *text;
    // from_chars rejects a plus sign, so one is dropped; "++5" still gives the default.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return default_write_delay_ms;
    for (char c : digits) {
        if (c < '0' || c > '9') return default_write_delay_ms;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Only digits remain, so this catches numbers past 64 bits, which give the default, not the
    // longest pause.
    if (error != std::errc{} || end != digits.data() + digits.size()) return default_write_delay_ms;
    return value;
}

std::chrono::milliseconds write_delay_from_ms(std::uint64_t milliseconds) {
    const auto limit = static_cast<std::uint64_t>(max_write_delay.count());
    // Clamped while unsigned: a larger count could turn negative in the cast.
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(std::min(milliseconds, limit)));
}

std::chrono::milliseconds write_delay_from_environment() {
    const char* value = std::getenv("BRINDMOOR_BLE_WRITE_DELAY_MS");
    return write_delay_from_ms(write_delay_ms_from_text(value ? std::optional<std::string_view>(value) : std::nullopt));
}

}  // namespace brindmoor::adapters
