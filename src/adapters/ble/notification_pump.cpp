#include "adapters/ble/notification_pump.hpp"

#include "durud/diag/diag.hpp"

namespace brindmoor::adapters {
namespace {

// Tears the pump's link down in the state when it is still the current one; returns
// whether the loss is to be reported and whether it was unexpected.
std::optional<bool> take_down_link(DurudBleState& s, std::uint64_t generation) {
    if (s.link_generation != generation || !s.link) return std::nullopt;
    const bool unexpected = !s.disconnect_requested;
    s.disconnect_requested = false;
    // A connect to another amp may be under way: its target stays.
    const std::string id = s.link->device_id;
    forget_connection_to(s, id);
    return unexpected;
}

}  // namespace

boost::asio::awaitable<void> notification_pump(std::unique_ptr<BleNotificationStream> stream,
                                               durud::TransportEventSender events,
                                               std::shared_ptr<SharedBleState> state, std::uint64_t generation,
                                               BleLogSink log) {
    log("notification pump started");
    while (auto notification = co_await stream->next()) {
        if (notification->characteristic != durud_notify_uuid) {
            log("ignoring notify from " + notification->characteristic.to_string());
            continue;
        }
        log("notify " + std::to_string(notification->bytes.size()) +
            " bytes: " + diag::hex_preview(notification->bytes));
        (void)events.send(durud::TransportEvent::Notification{std::move(notification->bytes)});
    }
    log("notification stream ended (link dropped)");
    const auto unexpected = state->with([&](DurudBleState& s) { return take_down_link(s, generation); });
    if (unexpected) {
        log(std::string("pump: reporting teardown, unexpected=") + (*unexpected ? "true" : "false"));
        (void)events.send(durud::TransportEvent::Disconnected{*unexpected});
    }
}

}  // namespace brindmoor::adapters
