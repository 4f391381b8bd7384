/*
 * Holds the rules of a tone transfer and the texts that describe its states and events. The
 * transition function is pure: it takes the state, an event and the link and returns the next
 * state, which the caller must store. An event that does not fit the current state returns that
 * state unchanged, so late or repeated events do no harm to the sequence. The usual path is Idle,
 * perhaps Queued, then Sending, AwaitingPresetAck, AwaitingTonePayload and back to Idle.
 */
#include "durud/session/transfer_state.hpp"

#include "durud/session/log_text.hpp"
#include "durud/session/overloaded.hpp"

namespace brindmoor::durud {

namespace {


std::string id_text(const ToneId& id) { return id ? *id : std::string("nil"); }

std::string id_debug(const ToneId& id) { return id ? "Some(\"" + *id + "\")" : std::string("None"); }

// Folds over the listed states with ||, so it is true as soon as one of them is held.
template <class... States>
bool holds_any(const TransferState& state) {
    return (std::holds_alternative<States>(state) || ...);
}

}  // namespace

// The visitors here have no catch-all lambda, so a state added to the variant fails to compile
// until it gets a text.
std::string transfer_text(const TransferState& state) {
    return std::visit(Overloaded{
                          [](const transfer::Idle&) { return std::string("idle"); },
                          [](const transfer::Queued& s) { return "queued(" + id_text(s.tone_id) + ")"; },
                          [](const transfer::Sending& s) { return "sending(" + id_text(s.tone_id) + ")"; },
                          [](const transfer::AwaitingPresetAck&) { return std::string("awaiting_preset_ack"); },
                          [](const transfer::AwaitingTonePayload&) { return std::string("awaiting_tone_payload"); },
                          [](const transfer::Refreshing&) { return std::string("refreshing"); },
                      },
                      state);
}

std::string transfer_debug(const TransferState& state) {
    return std::visit(
        Overloaded{
            [](const transfer::Idle&) { return std::string("Idle"); },
            [](const transfer::Queued& s) { return "Queued { tone_id: " + id_debug(s.tone_id) + " }"; },
            [](const transfer::Sending& s) { return "Sending { tone_id: " + id_debug(s.tone_id) + " }"; },
            [](const transfer::AwaitingPresetAck&) { return std::string("AwaitingPresetAck"); },
            [](const transfer::AwaitingTonePayload&) { return std::string("AwaitingTonePayload"); },
            [](const transfer::Refreshing&) { return std::string("Refreshing"); },
        },
        state);
}

std::string transfer_event_text(const TransferEvent& event) {
    return std::visit(
        Overloaded{
            [](const transfer_event::ToneSendStarted& e) { return "tone_send_started(" + id_text(e.tone_id) + ")"; },
            [](const transfer_event::ToneSendQueued& e) { return "tone_send_queued(" + id_text(e.tone_id) + ")"; },
            [](const transfer_event::ToneSendDispatched&) { return std::string("tone_send_dispatched"); },
            [](const transfer_event::ToneSendPresetAckReceived&) {
                return std::string("tone_send_preset_ack_received");
            },
            [](const transfer_event::ToneSendFinished&) { return std::string("tone_send_finished"); },
            [](const transfer_event::ToneSendTimedOut&) { return std::string("tone_send_timed_out"); },
            [](const transfer_event::ToneRefreshScheduled&) { return std::string("tone_refresh_scheduled"); },
            [](const transfer_event::TonePayloadReceived& e) {
                return "tone_payload_received(parsed: " + bool_text(e.parsed) + ")";
            },
            [](const transfer_event::AmpSnapshotReceived& e) {
                return "amp_snapshot_received(parsed: " + bool_text(e.parsed) + ")";
            },
            [](const transfer_event::AmpFirstDataReceived&) { return std::string("amp_first_data_received"); },
        },
        event);
}

// Differs from is_sending only by Queued, which is why a timeout can end a queued tone while a
// finished event cannot.
bool is_unlanded(const TransferState& state) {
    return holds_any<transfer::Queued, transfer::Sending, transfer::AwaitingPresetAck, transfer::AwaitingTonePayload>(
        state);
}

bool is_sending(const TransferState& state) {
    return holds_any<transfer::Sending, transfer::AwaitingPresetAck, transfer::AwaitingTonePayload>(state);
}

TransferState next_transfer_state(const TransferState& state, const TransferEvent& event, const LinkState& link) {
    const bool connected = is_connected(link);
    // A new tone may take over from a refresh but not from an upload that is under way.
    const bool can_start = connected && holds_any<transfer::Idle, transfer::Queued, transfer::Refreshing>(state);
    return std::visit(
        Overloaded{
            [&](const transfer_event::ToneSendStarted& e) -> TransferState {
                // Queued is a valid start too: that is how a deferred tone gets sent.
                if (can_start) return transfer::Sending{e.tone_id};
                return state;
            },
            [&](const transfer_event::ToneSendQueued& e) -> TransferState {
                // Queuing a second tone during an upload keeps the upload's state, so its
                // remaining events still match.
                if (can_start) return transfer::Queued{e.tone_id};
                return state;
            },
            [&](const transfer_event::ToneSendDispatched&) -> TransferState {
                // Raised together with the preset switch, after the blocks have been handled; from
                // here an acknowledgement of the preset is expected.
                if (holds_any<transfer::Sending>(state)) return transfer::AwaitingPresetAck{};
                return state;
            },
            [&](const transfer_event::ToneSendPresetAckReceived&) -> TransferState {
                if (holds_any<transfer::AwaitingPresetAck>(state)) return transfer::AwaitingTonePayload{};
                return state;
            },
            [&](const transfer_event::ToneSendFinished&) -> TransferState {
                // Accepted from each sending state, so the upload can end even if neither the
                // preset acknowledgement nor a tone payload has come.
                if (is_sending(state)) return transfer::Idle{};
                return state;
            },
            [&](const transfer_event::ToneSendTimedOut&) -> TransferState {
                if (is_unlanded(state)) return transfer::Idle{};
                return state;
            },
            [&](const transfer_event::ToneRefreshScheduled&) -> TransferState {
                // A refresh may also begin while the link waits for the amp, whereas sending needs
                // a connected link. Only Idle gives way, so a refresh never hides a queued or
                // running transfer.
                const bool link_allows = connected || std::holds_alternative<link::WaitingForAmp>(link);
                if (holds_any<transfer::Idle>(state) && link_allows) return transfer::Refreshing{};
                return state;
            },
            [&](const transfer_event::TonePayloadReceived&) -> TransferState {
                // The `parsed` flag is not consulted: an unparsed payload ends the wait as well. A
                // payload that arrives during Queued or Sending changes nothing, as the tone has
                // yet to be switched to.
                if (holds_any<transfer::AwaitingPresetAck, transfer::AwaitingTonePayload, transfer::Refreshing>(state))
                    return transfer::Idle{};
                return state;
            },
            [&](const transfer_event::AmpSnapshotReceived&) -> TransferState { return state; },
            [&](const transfer_event::AmpFirstDataReceived&) -> TransferState { return state; },
        },
        event);
}

}  // namespace brindmoor::durud
