/*
 * Turns an environment variable's text into a flag and keeps the first answer for the life of the
 * process. The parsing takes the text as an argument, so it can be called with other values
 * without touching the kept answer.
 */
#include <cstdlib>
#include <string_view>

#include "durud/diag/diag.hpp"

namespace brindmoor::diag {

bool ble_debug_value_enabled(const char* value) {
    if (value == nullptr) {
        return false;
    }
    const std::string_view text{value};
    if (text == "1") {
        return true;
    }
    static constexpr std::string_view kTrue = "true";
    // Equal lengths keep kTrue[i] in range below; nothing is trimmed, so "true " is off.
    if (text.size() != kTrue.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kTrue[i]) {
            return false;
        }
    }
    return true;
}

bool ble_debug_enabled() {
    // A function-local static gives the once-only, thread-safe read the switch needs.
    static const bool enabled = ble_debug_value_enabled(std::getenv("BRINDMOOR_BLE_DEBUG"));
    return enabled;
}

}  // namespace brindmoor::diag
