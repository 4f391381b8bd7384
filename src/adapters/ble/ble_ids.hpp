#pragma once

// The identifiers a Bluetooth LE central deals in: 128-bit UUIDs and six-byte
// device addresses, with the text forms the transport writes and compares.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::adapters {

struct BleUuid {
    std::array<std::uint8_t, 16> bytes{};

    // A 16-bit identifier on the Bluetooth base UUID 0000xxxx-0000-1000-8000-00805f9b34fb.
    static constexpr BleUuid from_short(std::uint16_t short_id) {
        BleUuid uuid{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0x80, 0x5f, 0x9b, 0x34, 0xfb}};
        uuid.bytes[2] = static_cast<std::uint8_t>(short_id >> 8);
        uuid.bytes[3] = static_cast<std::uint8_t>(short_id & 0xff);
        return uuid;
    }

    // Reads the hyphenated 8-4-4-4-12 form, in either letter case.
    static std::optional<BleUuid> parse(std::string_view text);

    // The hyphenated lower-case form.
    [[nodiscard]] std::string to_string() const;

    constexpr bool operator==(const BleUuid&) const = default;
};

// The GATT identifiers of a Durud amp.
inline constexpr BleUuid durud_service_uuid = BleUuid::from_short(0xffc0);
inline constexpr BleUuid durud_write_uuid = BleUuid::from_short(0xffc1);
inline constexpr BleUuid durud_notify_uuid = BleUuid::from_short(0xffc2);
inline constexpr BleUuid x_service_uuid = BleUuid::from_short(0xffc8);
inline constexpr BleUuid x_notify_uuid = BleUuid::from_short(0xffca);

struct BleAddress {
    std::array<std::uint8_t, 6> bytes{};

    // Reads six colon-separated pairs of hexadecimal digits, in either letter case.
    static std::optional<BleAddress> parse(std::string_view text);

    constexpr bool operator==(const BleAddress&) const = default;
};

// The device id: each byte of the address as two upper-case hexadecimal digits,
// in the order the platform holds them, joined by colons (17 characters).
std::string device_id(const BleAddress& address);

}  // namespace brindmoor::adapters
