#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "durud/codec/tone.hpp"
#include "durud/session/link_state.hpp"
#include "durud/session/transfer_state.hpp"

namespace brindmoor::durud {

// Why Bluetooth cannot be used; no value means no issue.
enum class BluetoothIssue : std::uint8_t { PoweredOff = 0, Unauthorized = 1 };

namespace session_event {
struct DeviceDiscovered {
    std::string id;
    std::string name;
    std::int16_t rssi = 0;
    bool operator==(const DeviceDiscovered&) const = default;
};
struct ConnectionPhase {
    durud::ConnectionPhase phase{};
    bool operator==(const ConnectionPhase&) const = default;
};
struct AmpContact {
    bool operator==(const AmpContact&) const = default;
};
struct FirmwareVersion {
    std::string version;
    bool operator==(const FirmwareVersion&) const = default;
};
struct ToneReported {
    DurudTonePayload tone;
    bool operator==(const ToneReported&) const = default;
};
struct ConnectionError {
    std::string message;
    bool operator==(const ConnectionError&) const = default;
};
struct BluetoothIssue {
    std::optional<durud::BluetoothIssue> issue;
    bool operator==(const BluetoothIssue&) const = default;
};
struct ToneTransfer {
    TransferState state;
    ToneId tone_id;
    bool operator==(const ToneTransfer&) const = default;
};
}  // namespace session_event

// What the session publishes.
using SessionEvent =
    std::variant<session_event::DeviceDiscovered, session_event::ConnectionPhase, session_event::AmpContact,
                 session_event::FirmwareVersion, session_event::ToneReported, session_event::ConnectionError,
                 session_event::BluetoothIssue, session_event::ToneTransfer>;

}  // namespace brindmoor::durud
