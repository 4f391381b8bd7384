#pragma once

// What a listener that starts now lacks of the session's state. It starts out knowing
// a disconnected link without a Bluetooth issue, found amps, a chosen amp or a tone,
// and no transfer; it is told only what differs from that.

#include <optional>
#include <string>
#include <vector>

#include "durud/codec/tone.hpp"
#include "durud/session/link_state.hpp"
#include "durud/session/session_event.hpp"
#include "durud/session/transfer_state.hpp"

namespace brindmoor::durud {

struct StandingState {
    std::optional<BluetoothIssue> bluetooth_issue{};
    ConnectionPhase phase = ConnectionPhase::Disconnected;
    std::vector<session_event::DeviceDiscovered> found_amps{};
    std::optional<std::string> chosen_amp_name{};
    bool amp_contact = false;
    std::optional<std::string> firmware_version{};
    // The amp's tone as last reported.
    std::optional<DurudTonePayload> reported_tone{};
    // The tone on show: the report with the edits since, or a tone sent since.
    std::optional<DurudTonePayload> shown_tone{};
    TransferState transfer = transfer::Idle{};
    ToneId transfer_tone_id{};
};

session_event::StateReport state_report(const StandingState& state);

}  // namespace brindmoor::durud
