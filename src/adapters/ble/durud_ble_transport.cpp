/*
 * Clears the shared connection state and gives the transport its event channel and elapsed-time
 * arithmetic. Subscribers all listen on the one channel created in the constructor, while the
 * state sits behind a shared_ptr so that notification pumps can hold it too. The two reset
 * functions take no lock themselves, so they belong inside SharedBleState::with.
 */
#include "adapters/ble/durud_ble_transport.hpp"

namespace brindmoor::adapters {

void reset_connection_state(DurudBleState& state) {
    state.pending_target.reset();
    state.pending_name.reset();
    state.setup_in_progress = false;
    state.link.reset();
}

void forget_connection_to(DurudBleState& state, const std::string& id) {
    // An empty pending target compares unequal to any id, so then there is no target or name to
    // clear here.
    if (state.pending_target == id) {
        state.pending_target.reset();
        state.pending_name.reset();
    }
    state.setup_in_progress = false;
    state.link.reset();
}

DurudBleTransport::DurudBleTransport(std::shared_ptr<BleAdapter> adapter,
                                     runtime::TimerService& timers,
                                     std::chrono::milliseconds write_delay, BleLogSink log)
    : adapter_(std::move(adapter)),
      timers_(timers),
      write_delay_(write_delay),
      log_(std::move(log)),
      events_(durud::TransportEvents::create(durud::transport_event_capacity)),
      state_(std::make_shared<SharedBleState>()) {}

durud::TransportEventReceiver DurudBleTransport::subscribe() { return events_.subscribe(); }

void DurudBleTransport::send(durud::TransportEvent event) {
    // Nobody listening is normal (the session subscribes when it first runs).
    (void)events_.send(std::move(event));
}

std::int64_t DurudBleTransport::elapsed_ms(runtime::TimePoint since) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(timers_.now() - since).count();
}

}  // namespace brindmoor::adapters
