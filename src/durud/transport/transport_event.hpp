#pragma once

// What a transport tells its listeners: one plain value per event, copied
// whole to every receiver.

#include <cstdint>
#include <type_traits>
#include <utility>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brindmoor::durud {

// The Bluetooth adapter's radio state, in the order the values are numbered.
enum class AdapterState : std::uint8_t { PoweredOn = 0, PoweredOff = 1, Unauthorized = 2, Unknown = 3 };

// "PoweredOn", "PoweredOff", "Unauthorized" or "Unknown": the form used in log lines.
std::string_view adapter_state_name(AdapterState state);

struct TransportEvent {
    // The adapter's radio state changed.
    struct AdapterStateChanged {
        AdapterState state;
        bool operator==(const AdapterStateChanged&) const = default;
    };
    // A Durud amp was seen while scanning; rssi is 0 when the platform reports none.
    struct Discovered {
        std::string id;
        std::string name;
        std::int16_t rssi = 0;
        bool operator==(const Discovered&) const = default;
    };
    // The platform link to the amp is up; its GATT service is not set up yet.
    struct Connected {
        std::string id;
        std::string name;
        bool operator==(const Connected&) const = default;
    };
    // The link carries traffic: writes can go out and notifications come in.
    struct Ready {
        bool operator==(const Ready&) const = default;
    };
    // The bytes of one notification of the amp's notify characteristic, unchanged.
    struct Notification {
        std::vector<std::uint8_t> bytes;
        bool operator==(const Notification&) const = default;
    };
    // The link is gone (or a disconnect found nothing to tear down); unexpected is
    // false when the transport had been asked to disconnect.
    struct Disconnected {
        bool unexpected = false;
        bool operator==(const Disconnected&) const = default;
    };
    // A connection attempt failed; the text says why (short, technical).
    struct Error {
        std::string message;
        bool operator==(const Error&) const = default;
    };

    using Variant = std::variant<AdapterStateChanged, Discovered, Connected, Ready, Notification, Disconnected, Error>;

    Variant value;

    TransportEvent() = default;
    template <typename Alternative>
        requires std::is_constructible_v<Variant, Alternative&&>
    TransportEvent(Alternative&& alternative)  // NOLINT(google-explicit-constructor): events read as their variant
        : value(std::forward<Alternative>(alternative)) {}

    template <typename Alternative>
    [[nodiscard]] bool is() const {
        return std::holds_alternative<Alternative>(value);
    }
    template <typename Alternative>
    [[nodiscard]] const Alternative* get_if() const {
        return std::get_if<Alternative>(&value);
    }

    bool operator==(const TransportEvent&) const = default;
};

// A one-line description for logs and test failure messages, e.g. "Disconnected(unexpected=true)".
std::string describe(const TransportEvent& event);

}  // namespace brindmoor::durud
