/*
 * Reads central events one at a time and passes each to the transport, which logs it, updates its
 * connection state and reports to its listener. Each handler finishes before the next event is
 * read, so order is kept and a slow connection setup holds back later events. The handlers compare
 * the event's device id with the pending target under the shared state's access function, and send
 * only after that access has ended.
 */
#include "adapters/ble/central_event_loop.hpp"

namespace brindmoor::adapters {
namespace {

durud::AdapterState adapter_state_of(RadioState state) {
    switch (state) {
        case RadioState::PoweredOn: return durud::AdapterState::PoweredOn;
        case RadioState::PoweredOff: return durud::AdapterState::PoweredOff;
        case RadioState::Unknown: return durud::AdapterState::Unknown;
    }
    // Reached only for a value outside the enumerators; with no default case, compilers can warn
    // about an enumerator left out.
    return durud::AdapterState::Unknown;
}

}  // namespace

boost::asio::awaitable<void> central_event_loop(std::unique_ptr<CentralEventStream> events,
                                                std::shared_ptr<DurudBleTransport> transport) {
    // The loop owns the stream and finishes when next() gives no event.
    while (auto event = co_await events->next()) {
        if (const auto* found = std::get_if<CentralEvent::Discovered>(&event->value)) {
            co_await transport->inspect_peripheral(found->address);
        } else if (const auto* seen = std::get_if<CentralEvent::Readvertised>(&event->value)) {
            co_await transport->inspect_peripheral(seen->address);
        } else if (const auto* connected = std::get_if<CentralEvent::Connected>(&event->value)) {
            co_await transport->on_device_connected(connected->address);
        } else if (const auto* gone = std::get_if<CentralEvent::Disconnected>(&event->value)) {
            transport->on_device_disconnected(gone->address);
        } else if (const auto* removed = std::get_if<CentralEvent::Removed>(&event->value)) {
            transport->on_device_removed(removed->address);
        } else if (const auto* radio = std::get_if<CentralEvent::RadioStateChanged>(&event->value)) {
            transport->on_radio_state(radio->state);
        }
    }
}

boost::asio::awaitable<void> DurudBleTransport::on_device_connected(BleAddress address) {
    const std::string id = device_id(address);
    // All three values are read in one access, so they describe the same moment. A running setup
    // or an existing link counts as handled, which keeps a second setup from starting.
    auto [is_target, already_handled, name] = state_->with([&](DurudBleState& s) {
        return std::tuple{s.pending_target == id, s.setup_in_progress || s.link.has_value(),
                          s.pending_name.value_or("Durud")};
    });
    log_("central: device connected id=" + id + " is_target=" + (is_target ? "true" : "false") +
         " already_handled=" + (already_handled ? "true" : "false"));
    if (!is_target || already_handled) co_return;
    // Sent before finish_connection runs, so Connected does not yet mean that the setup is
    // complete.
    send(durud::TransportEvent::Connected{id, name});
    co_await finish_connection(id);
}

void DurudBleTransport::on_device_disconnected(BleAddress address) {
    const std::string id = device_id(address);
    // Empty means another device, which is ignored; otherwise the value says whether the drop was
    // unexpected.
    const auto unexpected = state_->with([&](DurudBleState& s) -> std::optional<bool> {
        if (s.pending_target != id) return std::nullopt;
        // Read before it is cleared: a requested disconnect excuses one drop, and the next counts
        // as unexpected unless requested again.
        const bool was_unexpected = !s.disconnect_requested;
        s.disconnect_requested = false;
        reset_connection_state(s);
        return was_unexpected;
    });
    if (!unexpected) return;
    log_("central: device disconnected id=" + id + " unexpected=" + (*unexpected ? "true" : "false"));
    send(durud::TransportEvent::Disconnected{*unexpected});
}

void DurudBleTransport::on_device_removed(BleAddress address) {
    const std::string id = device_id(address);
    // erase returns how many entries went, so a device that was not cached is not logged. The
    // connection state is left alone.
    const bool cached = state_->with([&](DurudBleState& s) { return s.session_cache.erase(id) > 0; });
    // A later connect then answers as for any amp not seen, and a new scan finds it again.
    if (cached) log_("central: device removed id=" + id + ", dropped from session cache");
}

void DurudBleTransport::on_radio_state(RadioState state) {
    const auto reported = adapter_state_of(state);
    log_("adapter state -> " + std::string(durud::adapter_state_name(reported)));
    send(durud::TransportEvent::AdapterStateChanged{reported});
}

// Queries the state once and reports it the same way as a change signal. If the query fails, it is
// only logged and no event is sent.
boost::asio::awaitable<void> DurudBleTransport::report_radio_state() {
    auto state = co_await adapter_->radio_state();
    if (!state) {
        log_("adapter state unavailable: " + state.error());
        co_return;
    }
    on_radio_state(*state);
}

}  // namespace brindmoor::adapters
