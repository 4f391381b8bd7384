/*
 * Turns booleans, bytes, durations, floats and optional bytes into short text for log lines. The
 * functions share no state and do not call each other. Durations and floats take the most work,
 * because the form chosen depends on the value.
 */
#include "durud/session/log_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace brindmoor::durud {

std::string bool_text(bool value) { return value ? "true" : "false"; }

std::string hex_byte(std::uint8_t value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02x", value);
    return buffer;
}

// Units are tried from coarse to fine on a count of nanoseconds, so 2000 ms gives "2s". A zero
// duration passes the first test and gives "0s".
std::string compact_duration(Duration duration) {
    using namespace std::chrono;
    const auto count = duration.count();
    if (count % duration_cast<nanoseconds>(seconds(1)).count() == 0)
        return std::to_string(duration_cast<seconds>(duration).count()) + "s";
    if (count % duration_cast<nanoseconds>(milliseconds(1)).count() == 0) {
        const auto ms = duration_cast<milliseconds>(duration).count();
        if (ms < 1000) return std::to_string(ms) + "ms";
        char buffer[32];
        // %g drops trailing zeros: 1500 ms becomes 1.5.
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(ms) / 1000.0);
        return std::string(buffer) + "s";
    }
    return std::to_string(count) + "ns";
}

std::string shortest_float(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // Plain decimal notation, never exponent form: 1e-07 is written 0.0000001.
    const auto e = text.find('e');
    if (e == std::string::npos) return text;
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    // Counts the digits before the decimal point. For 1e-07 the digits are "1" and point is -6, so
    // six zeros go between "0." and the 1.
    const int point = 1 + std::stoi(text.substr(e + 1));
    std::string plain;
    if (point <= 0) {
        plain = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        // For 1e+20 point is 21 with one digit, so twenty zeros follow.
        plain = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        plain = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    text = negative ? "-" + plain : plain;
    return text;
}

std::string optional_byte_debug(const std::optional<std::uint8_t>& value) {
    return value ? "Some(" + std::to_string(*value) + ")" : std::string("None");
}

}  // namespace brindmoor::durud
