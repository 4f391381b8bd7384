/*
 * Turns 128-bit UUIDs and six-byte device addresses into text and back. Both parsers check the
 * total length first, so they can index the text without further bounds checks, then read digit
 * pairs through hex_byte and answer nullopt at the first character that does not fit. Each output
 * form keeps to one letter case, lower for UUIDs and upper for device ids, so ids can be compared
 * as plain strings.
 */
#include "adapters/ble/ble_ids.hpp"

namespace brindmoor::adapters {
namespace {

constexpr char lower_digits[] = "0123456789abcdef";
constexpr char upper_digits[] = "0123456789ABCDEF";

std::optional<std::uint8_t> hex_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

// The high digit fills the upper four bits: '5' and 'f' give 5 << 4 | 15 = 0x5f.
std::optional<std::uint8_t> hex_byte(char high, char low) {
    auto h = hex_value(high);
    auto l = hex_value(low);
    if (!h || !l) return std::nullopt;
    return static_cast<std::uint8_t>(*h << 4 | *l);
}

}  // namespace

std::optional<BleUuid> BleUuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    BleUuid uuid;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        // The hyphens take four of the 36 characters, which leaves 16 pairs for the 16 bytes.
        // Every group has an even length, so a pair never straddles a hyphen and i + 1 never
        // passes 35.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        auto value = hex_byte(text[i], text[i + 1]);
        if (!value) return std::nullopt;
        uuid.bytes[byte++] = *value;
        i += 2;
    }
    return uuid;
}

std::string BleUuid::to_string() const {
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(lower_digits[bytes[i] >> 4]);
        text.push_back(lower_digits[bytes[i] & 0xf]);
    }
    return text;
}

std::optional<BleAddress> BleAddress::parse(std::string_view text) {
    if (text.size() != 17) return std::nullopt;
    BleAddress address;
    for (std::size_t i = 0; i < address.bytes.size(); ++i) {
        // A byte and its separator take three characters: byte 5 starts at 15 and ends at 16, the
        // last of the 17.
        const std::size_t at = i * 3;
        if (i > 0 && text[at - 1] != ':') return std::nullopt;
        auto value = hex_byte(text[at], text[at + 1]);
        if (!value) return std::nullopt;
        address.bytes[i] = *value;
    }
    return address;
}

std::string device_id(const BleAddress& address) {
    std::string id;
    id.reserve(17);
    for (std::size_t i = 0; i < address.bytes.size(); ++i) {
        if (i > 0) id.push_back(':');
        id.push_back(upper_digits[address.bytes[i] >> 4]);
        id.push_back(upper_digits[address.bytes[i] & 0xf]);
    }
    return id;
}

}  // namespace brindmoor::adapters
