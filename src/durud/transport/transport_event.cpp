/*
 * Turns transport events into one-line texts. describe visits the event's variant, and the
 * Describer overload for the alternative it holds builds the text; adapter_state_name supplies the
 * word for a radio state.
 */
#include "durud/transport/transport_event.hpp"

namespace brindmoor::durud {

std::string_view adapter_state_name(AdapterState state) {
    switch (state) {
        case AdapterState::PoweredOn: return "PoweredOn";
        case AdapterState::PoweredOff: return "PoweredOff";
        case AdapterState::Unauthorized: return "Unauthorized";
        case AdapterState::Unknown: return "Unknown";
    }
    // Reached only by a value outside the four enumerators, which the enum's byte can still hold,
    // such as 7 from a cast.
    return "Unknown";
}

namespace {

// std::visit needs an overload for every alternative of the variant, so one added there without a
// counterpart here fails to compile.
struct Describer {
    std::string operator()(const TransportEvent::AdapterStateChanged& e) const {
        return "AdapterStateChanged(" + std::string(adapter_state_name(e.state)) + ")";
    }
    std::string operator()(const TransportEvent::Discovered& e) const {
        return "Discovered(id=" + e.id + ", name=" + e.name + ", rssi=" + std::to_string(e.rssi) + ")";
    }
    std::string operator()(const TransportEvent::Connected& e) const {
        return "Connected(id=" + e.id + ", name=" + e.name + ")";
    }
    std::string operator()(const TransportEvent::Ready&) const { return "Ready"; }
    // Only the size is given, never the content: 20 bytes read "Notification(20 bytes)".
    std::string operator()(const TransportEvent::Notification& e) const {
        return "Notification(" + std::to_string(e.bytes.size()) + " bytes)";
    }
    std::string operator()(const TransportEvent::Disconnected& e) const {
        return std::string("Disconnected(unexpected=") + (e.unexpected ? "true" : "false") + ")";
    }
    std::string operator()(const TransportEvent::Error& e) const { return "Error(" + e.message + ")"; }
};

}  // namespace

std::string describe(const TransportEvent& event) { return std::visit(Describer{}, event.value); }

}  // namespace brindmoor::durud
