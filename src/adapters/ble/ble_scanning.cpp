// Scanning and recognising Durud amps.

#include "adapters/ble/durud_ble_transport.hpp"
#include "adapters/ble/recognition.hpp"
#include "adapters/ble/text_forms.hpp"

namespace brindmoor::adapters {

// Sets the flag before asking the adapter, so a device inspected while the scan is still starting
// is announced too.
boost::asio::awaitable<durud::TransportResult> DurudBleTransport::start_scan() {
    state_->with([](DurudBleState& s) { s.scanning = true; });
    log_("start_scan");
    if (auto started = co_await adapter_->start_scan({}); !started) {
        co_return std::unexpected("scan: " + started.error());
    }
    auto known = co_await adapter_->peripherals();
    // Discovery has started by now, so a missing list costs only the early announcements and still
    // counts as success.
    if (!known) co_return durud::TransportResult{};
    // Amps the adapter already knows are announced again now that scanning is set.
    for (const auto& peripheral : *known) {
        co_await inspect_peripheral(peripheral->address());
    }
    co_return durud::TransportResult{};
}

boost::asio::awaitable<void> DurudBleTransport::stop_scan() {
    // Cleared before the adapter is asked: inspections that begin from here on still log and cache
    // an amp but send no Discovered.
    state_->with([](DurudBleState& s) { s.scanning = false; });
    log_("stop_scan");
    (void)co_await adapter_->stop_scan();
}

boost::asio::awaitable<void> DurudBleTransport::inspect_peripheral(BleAddress address) {
    // Read once, before the first await, so an inspection begun during a scan announces its amp
    // even if the scan stops meanwhile.
    const bool scanning = state_->with([](DurudBleState& s) { return s.scanning; });
    auto peripheral = co_await adapter_->peripheral(address);
    if (!peripheral) co_return;
    const std::string id = device_id(address);
    auto properties = co_await (*peripheral)->advertised_properties();
    if (!properties || !*properties) co_return;

    const AdvertisedProperties& advertised = **properties;
    const bool is_durud = is_durud_amp(advertised);
    log_(discovered_line(id, advertised, is_durud, scanning));
    if (!is_durud) co_return;

    const std::string name = advertised.local_name.value_or("");
    const std::string_view trimmed = trim_white_space(name);
    // Recorded with or without a scan, because begin_connect finds its peripheral in
    // session_cache. A blank name leaves an earlier known name in place.
    state_->with([&](DurudBleState& s) {
        s.session_cache.insert_or_assign(id, *peripheral);
        if (!trimmed.empty()) s.known_names.insert_or_assign(id, std::string(trimmed));
    });
    if (scanning) {
        send(durud::TransportEvent::Discovered{id, announced_name(advertised), advertised.rssi.value_or(0)});
    }
}

}  // namespace brindmoor::adapters
