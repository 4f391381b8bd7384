/*
 * Works out what the link becomes after an event, without keeping any state: the caller holds the
 * LinkState, passes it to next_link_state and stores the result. From that result, phase_of
 * derives the phase to publish, dropping the name, and resets_transfer tells whether a running
 * transfer must end. A link normally goes from Connecting, or WaitingForAmp, to Connected when the
 * amp answers. The model is derived separately, from the advertised name alone.
 */
#include "durud/session/link_state.hpp"

#include <algorithm>
#include <cctype>

#include "durud/session/overloaded.hpp"

namespace brindmoor::durud {

namespace {


std::string lower_ascii(std::string_view text) {
    std::string lowered(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::ranges::transform(lowered, lowered.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

ConnectionPhase phase_of(const LinkState& state) {
    return std::visit(Overloaded{
                          [](const link::Disconnected&) { return ConnectionPhase::Disconnected; },
                          [](const link::WaitingForAmp&) { return ConnectionPhase::WaitingForAmp; },
                          [](const link::Scanning&) { return ConnectionPhase::Scanning; },
                          [](const link::Connecting&) { return ConnectionPhase::Connecting; },
                          [](const link::Connected&) { return ConnectionPhase::Connected; },
                      },
                      state);
}

// ScanStarted, LinkUp, ConnectFailed and LinkDown win in every state; the other three events act
// only in the states they fit and otherwise return the state unchanged.
LinkState next_link_state(const LinkState& state, const LinkEvent& event) {
    return std::visit(
        Overloaded{
            [&](const link_event::AmpChosen& e) -> LinkState {
                if (std::holds_alternative<link::Disconnected>(state)) return link::WaitingForAmp{e.name};
                return state;
            },
            [](const link_event::ScanStarted&) -> LinkState { return link::Scanning{}; },
            [&](const link_event::ScanStopped&) -> LinkState {
                // A stop that arrives after the link came up must not take a Connecting or
                // Connected link down.
                if (std::holds_alternative<link::Scanning>(state)) return link::Disconnected{};
                return state;
            },
            [](const link_event::LinkUp& e) -> LinkState { return link::Connecting{e.name}; },
            [&](const link_event::AmpAnswered&) -> LinkState {
                // The event carries no name, so the one from the state being left is passed on.
                if (const auto* waiting = std::get_if<link::WaitingForAmp>(&state)) return link::Connected{waiting->name};
                if (const auto* connecting = std::get_if<link::Connecting>(&state)) return link::Connected{connecting->name};
                return state;
            },
            [](const link_event::ConnectFailed&) -> LinkState { return link::Disconnected{}; },
            [](const link_event::LinkDown&) -> LinkState { return link::Disconnected{}; },
        },
        event);
}

bool is_connected(const LinkState& state) { return std::holds_alternative<link::Connected>(state); }

// WaitingForAmp and Connected are left out, so the amp's first answer does not reset the transfer.
bool resets_transfer(const LinkState& state) {
    return std::holds_alternative<link::Disconnected>(state) || std::holds_alternative<link::Scanning>(state) ||
           std::holds_alternative<link::Connecting>(state);
}

AmpModel detect_model(std::string_view advertised_name) {
    const std::string name = lower_ascii(advertised_name);
    const auto has = [&](std::string_view needle) { return name.find(needle) != std::string::npos; };
    // The first match wins and text around it is ignored: "My DURUD Mini" is lowered to "my durud
    // mini" and gives DurudNeo.
    if (has("durud 2")) return AmpModel::Durud2;
    if (has("durud neo") || has("durud mini")) return AmpModel::DurudNeo;
    if (has("durud go")) return AmpModel::DurudGo;
    if (has("durud 40") || has("durud40")) return AmpModel::Durud40;
    return AmpModel::Unknown;
}

}  // namespace brindmoor::durud
