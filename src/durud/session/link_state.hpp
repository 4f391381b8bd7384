#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "durud/codec/profiles.hpp"

namespace brindmoor::durud {

namespace link {
struct Disconnected {
    bool operator==(const Disconnected&) const = default;
};
struct WaitingForAmp {
    std::string name;
    bool operator==(const WaitingForAmp&) const = default;
};
struct Scanning {
    bool operator==(const Scanning&) const = default;
};
struct Connecting {
    std::string name;
    bool operator==(const Connecting&) const = default;
};
struct Connected {
    std::string name;
    bool operator==(const Connected&) const = default;
};
}  // namespace link

// The session's view of the link; the name is the one carried by the event that
// entered the state.
using LinkState = std::variant<link::Disconnected, link::WaitingForAmp, link::Scanning,
                               link::Connecting, link::Connected>;

// What the front end is told about the link.
enum class ConnectionPhase : std::uint8_t {
    Disconnected = 0,
    Scanning = 1,
    WaitingForAmp = 2,
    Connecting = 3,
    Connected = 4,
};

namespace link_event {
struct AmpChosen {
    std::string name;
};
struct ScanStarted {};
struct ScanStopped {};
struct LinkUp {
    std::string name;
};
struct AmpAnswered {};
struct ConnectFailed {};
struct LinkDown {};
}  // namespace link_event

using LinkEvent = std::variant<link_event::AmpChosen, link_event::ScanStarted, link_event::ScanStopped,
                               link_event::LinkUp, link_event::AmpAnswered, link_event::ConnectFailed,
                               link_event::LinkDown>;

ConnectionPhase phase_of(const LinkState& state);

// The link transition table: the state that follows `event` in `state`.
LinkState next_link_state(const LinkState& state, const LinkEvent& event);

bool is_connected(const LinkState& state);

// Whether entering this state puts the tone transfer back to idle.
bool resets_transfer(const LinkState& state);

// The amp model named by an advertised name.
AmpModel detect_model(std::string_view advertised_name);

}  // namespace brindmoor::durud
