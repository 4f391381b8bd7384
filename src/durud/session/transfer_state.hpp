#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "durud/session/link_state.hpp"

namespace brindmoor::durud {

using ToneId = std::optional<std::string>;

namespace transfer {
struct Idle {
    bool operator==(const Idle&) const = default;
};
struct Queued {
    ToneId tone_id;
    bool operator==(const Queued&) const = default;
};
struct Sending {
    ToneId tone_id;
    bool operator==(const Sending&) const = default;
};
struct AwaitingPresetAck {
    bool operator==(const AwaitingPresetAck&) const = default;
};
struct AwaitingTonePayload {
    bool operator==(const AwaitingTonePayload&) const = default;
};
struct Refreshing {
    bool operator==(const Refreshing&) const = default;
};
}  // namespace transfer

// Where a tone transfer stands.
using TransferState = std::variant<transfer::Idle, transfer::Queued, transfer::Sending,
                                   transfer::AwaitingPresetAck, transfer::AwaitingTonePayload,
                                   transfer::Refreshing>;

namespace transfer_event {
struct ToneSendStarted {
    ToneId tone_id;
};
struct ToneSendQueued {
    ToneId tone_id;
};
struct ToneSendDispatched {};
struct ToneSendPresetAckReceived {};
struct ToneSendFinished {};
struct ToneSendTimedOut {};
struct ToneRefreshScheduled {};
struct TonePayloadReceived {
    bool parsed = false;
};
struct AmpSnapshotReceived {
    bool parsed = false;
};
struct AmpFirstDataReceived {};
}  // namespace transfer_event

using TransferEvent =
    std::variant<transfer_event::ToneSendStarted, transfer_event::ToneSendQueued,
                 transfer_event::ToneSendDispatched, transfer_event::ToneSendPresetAckReceived,
                 transfer_event::ToneSendFinished, transfer_event::ToneSendTimedOut,
                 transfer_event::ToneRefreshScheduled, transfer_event::TonePayloadReceived,
                 transfer_event::AmpSnapshotReceived, transfer_event::AmpFirstDataReceived>;

// "idle", "queued(id)", "sending(nil)", ...
std::string transfer_text(const TransferState& state);
// Idle, Queued { tone_id: Some("id") }, Sending { tone_id: None }, ...
std::string transfer_debug(const TransferState& state);
std::string transfer_event_text(const TransferEvent& event);

// Queued, Sending, AwaitingPresetAck or AwaitingTonePayload: the tone has not landed.
bool is_unlanded(const TransferState& state);
// Sending, AwaitingPresetAck or AwaitingTonePayload: an upload is on the wire.
bool is_sending(const TransferState& state);

// The transfer state machine without the queued-tone rule: the state after `event`.
TransferState next_transfer_state(const TransferState& state, const TransferEvent& event, const LinkState& link);

}  // namespace brindmoor::durud
