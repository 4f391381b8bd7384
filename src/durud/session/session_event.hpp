#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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
// Only in a state report: the name the chosen amp was announced by when it was found.
struct AmpName {
    std::string name;
    bool operator==(const AmpName&) const = default;
};
// Only in a state report: the tone on show where it differs from the amp's report
// (edits made since, or a tone sent since), under its own name.
struct ShownTone {
    DurudTonePayload tone;
    bool operator==(const ShownTone&) const = default;
};
// What a listener that has just started listening is told to catch up, in the
// order it applies it.
using ReportedEvent = std::variant<BluetoothIssue, ConnectionPhase, DeviceDiscovered, AmpName, AmpContact,
                                   FirmwareVersion, ToneReported, ShownTone, ToneTransfer>;
// Answers ReportState: the session's standing state, not news.
struct StateReport {
    std::vector<ReportedEvent> events;
    bool operator==(const StateReport&) const = default;
};
}  // namespace session_event

// What the session publishes.
using SessionEvent =
    std::variant<session_event::DeviceDiscovered, session_event::ConnectionPhase, session_event::AmpContact,
                 session_event::FirmwareVersion, session_event::ToneReported, session_event::ConnectionError,
                 session_event::BluetoothIssue, session_event::ToneTransfer, session_event::StateReport>;

}  // namespace brindmoor::durud
