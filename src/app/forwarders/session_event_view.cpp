/*
 * Turns one amp session event into what the page and the log get: an event name, a JSON payload
 * and, for some kinds, a log line. std::visit picks the View overload for the event's type, so a
 * new event type needs an overload here. A state report sends each event it holds through the same
 * visitor, so the page finds the same names and payloads inside a report as it gets from single
 * events.
 */
#include "app/forwarders/session_event_view.hpp"

#include <array>

#include "durud/codec/tone_json_writer.hpp"
#include "durud/session/transfer_state.hpp"
#include "json/number_text.hpp"
#include "json/string_text.hpp"
#include "json/writer.hpp"

namespace brindmoor::app {
namespace {

namespace event = durud::session_event;

// Gives the text as a complete JSON value, because a payload must be valid JSON even when it is a
// single string: scanning becomes "scanning", quotes included.
std::string json_string(std::string_view text) {
    std::string out;
    json::append_json_string(out, text);
    return out;
}

std::string tone_json(const durud::DurudTonePayload& tone) {
    std::string out;
    durud::serialize_tone_payload(tone, out);
    return out;
}

struct PhaseNames {
    std::string_view page;
    std::string_view log;
};

// The enum's numeric value is the index, so the table must keep the order of
// durud::ConnectionPhase. A value past the fifth entry makes at() throw std::out_of_range instead
// of reading outside the array.
PhaseNames phase_names(durud::ConnectionPhase phase) {
    static constexpr std::array<PhaseNames, 5> names{{{"disconnected", "Disconnected"},
                                                      {"scanning", "Scanning"},
                                                      {"waitingForAmp", "WaitingForAmp"},
                                                      {"connecting", "Connecting"},
                                                      {"connected", "Connected"}}};
    return names.at(static_cast<std::size_t>(phase));
}

// The index is the position of the alternative the state holds, so the names must follow the order
// in which TransferState lists its alternatives: index 2 gives "sending". A new alternative needs
// its name at the same position.
std::string_view transfer_state_name(const durud::TransferState& state) {
    static constexpr std::array<std::string_view, 6> names{
        "idle", "queued", "sending", "awaitingPresetAck", "awaitingTonePayload", "refreshing"};
    return names.at(state.index());
}

// Holds no data of its own. Each overload fills the view in the order event name, payload, log
// line. The names must be string literals or live as long, since the view only points at them,
// while it owns the other two.
struct View {
    SessionEventView operator()(const event::DeviceDiscovered& found) const {
        std::string payload;
        json::Writer writer(payload);
        writer.begin_object();
        writer.key("id");
        writer.string(found.id);
        writer.key("displayName");
        writer.string(found.name);
        writer.key("rssi");
        writer.integer(static_cast<std::int64_t>(found.rssi));
        writer.end_object();
        // The name is logged as a JSON string, which keeps spaces and quotes in it apart from the
        // fields around it, as in: discovered id=A1 name="My Amp" rssi=-60.
        std::string line = "discovered id=" + found.id + " name=";
        json::append_json_string(line, found.name);
        line += " rssi=";
        json::append_integer_text(line, static_cast<std::int64_t>(found.rssi));
        return {"durud:device-discovered", std::move(payload), std::move(line)};
    }
    SessionEventView operator()(const event::ConnectionPhase& changed) const {
        const PhaseNames names = phase_names(changed.phase);
        // For Connecting the page gets "connecting" as a JSON string and the log gets
        // phase=Connecting.
        return {"durud:connection-phase", json_string(names.page), "phase=" + std::string(names.log)};
    }
    SessionEventView operator()(const event::AmpContact&) const {
        return {"durud:amp-contact", "null", "amp contact"};
    }
    SessionEventView operator()(const event::FirmwareVersion& version) const {
        return {"durud:firmware-version", json_string(version.version), std::nullopt};
    }
    SessionEventView operator()(const event::ToneReported& reported) const {
        return {"durud:tone-reported", tone_json(reported.tone), std::nullopt};
    }
    SessionEventView operator()(const event::ConnectionError& error) const {
        return {"durud:connection-error", json_string(error.message), "connection error: " + error.message};
    }
    SessionEventView operator()(const event::BluetoothIssue& issue) const {
        // An event without an issue is still sent, as JSON null, and logged.
        if (!issue.issue) return {"durud:bluetooth-issue", "null", "bluetooth issue=None"};
        // Everything other than PoweredOff is reported as unauthorized, so a further issue kind
        // needs a branch of its own here.
        const bool powered_off = *issue.issue == durud::BluetoothIssue::PoweredOff;
        return {"durud:bluetooth-issue", json_string(powered_off ? "poweredOff" : "unauthorized"),
                std::string("bluetooth issue=Some(") + (powered_off ? "PoweredOff" : "Unauthorized") + ")"};
    }
    SessionEventView operator()(const event::ToneTransfer& transfer) const {
        std::string payload;
        json::Writer writer(payload);
        writer.begin_object();
        writer.key("state");
        writer.string(transfer_state_name(transfer.state));
        writer.key("toneId");
        // The key is written even without a tone, with null as its value, so the page finds the
        // same three keys in each transfer event.
        if (transfer.tone_id) {
            writer.string(*transfer.tone_id);
        } else {
            writer.null();
        }
        writer.key("isUnlandedSend");
        writer.boolean(durud::is_unlanded(transfer.state));
        writer.end_object();
        return {"durud:tone-transfer", std::move(payload),
                "tone transfer=" + durud::transfer_text(transfer.state)};
    }
    SessionEventView operator()(const event::AmpName& named) const {
        return {"durud:amp-name", json_string(named.name), std::nullopt};
    }
    SessionEventView operator()(const event::ShownTone& shown) const {
        return {"durud:shown-tone", tone_json(shown.tone), std::nullopt};
    }
    // One page event holding the events it catches up with, in order. Their log lines
    // are left out: nothing happened to the amp, the page only caught up.
    SessionEventView operator()(const event::StateReport& report) const {
        std::string payload;
        json::Writer writer(payload);
        writer.begin_array();
        for (const auto& reported : report.events) {
            // For a report holding a Connected phase and then an amp contact, the payload is
            // [{"event":"durud:connection-phase","payload":"connected"},{"event":"durud:amp-contact","payload":null}].
            // A report without events gives an empty array.
            const SessionEventView view = std::visit(*this, reported);
            writer.begin_object();
            writer.key("event");
            writer.string(view.event);
            writer.key("payload");
            // The payload is JSON already, so it is embedded as it stands; writing it with
            // string() would hand the page quoted text instead of a value.
            writer.embed(view.payload);
            writer.end_object();
        }
        writer.end_array();
        return {"durud:state-report", std::move(payload), std::nullopt};
    }
};

}  // namespace

SessionEventView session_event_view(const durud::SessionEvent& event) {
    return std::visit(View{}, event);
}

}  // namespace brindmoor::app
