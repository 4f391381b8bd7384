// Starting connections: connect, connect_saved and their shared begin_connect.

#include <utility>

#include "adapters/ble/durud_ble_transport.hpp"
#include "adapters/ble/text_forms.hpp"

namespace brindmoor::adapters {
namespace {

// The untrimmed local name, when the properties hold one that is not blank.
std::optional<std::string> usable_name(const BleResult<std::optional<AdvertisedProperties>>& properties) {
    if (!properties || !*properties || !(*properties)->local_name) return std::nullopt;
    const std::string& name = *(*properties)->local_name;
    if (is_blank(name)) return std::nullopt;
    return name;
}

}  // namespace

boost::asio::awaitable<durud::TransportResult> DurudBleTransport::connect(std::string id) {
    co_await stop_scan();
    co_return co_await begin_connect(std::move(id));
}

boost::asio::awaitable<std::expected<bool, std::string>> DurudBleTransport::connect_saved(std::string id) {
    const bool cached = state_->with([&](DurudBleState& s) { return s.session_cache.contains(id); });
    log_("connect_saved id=" + id + " in_session_cache=" + (cached ? "true" : "false"));
    if (!cached) {
        auto known = co_await adapter_->peripherals();
        if (!known) {
            log_("connect_saved id=" + id + ": OS peripheral list unavailable");
            co_return false;
        }
        std::shared_ptr<BlePeripheral> found;
        for (const auto& peripheral : *known) {
            if (device_id(peripheral->address()) == id) {
                found = peripheral;
                break;
            }
        }
        if (!found) {
            log_("connect_saved id=" + id + ": not among OS-known peripherals");
            co_return false;
        }
        state_->with([&](DurudBleState& s) { s.session_cache.insert_or_assign(id, found); });
    }
    auto begun = co_await begin_connect(std::move(id));
    if (!begun) co_return std::unexpected(begun.error());
    co_return true;
}

boost::asio::awaitable<void> DurudBleTransport::tear_down_other_link(const std::string& id) {
    // Switching amps: the link to the other amp goes first, reported here, so the
    // session never holds a link the transport has replaced, nor loses one it kept.
    auto other = state_->with([&](DurudBleState& s) -> std::optional<BleLink> {
        if (!s.link || s.link->device_id == id) return std::nullopt;
        return std::exchange(s.link, std::nullopt);
    });
    if (!other) co_return;
    log_("begin_connect id=" + id + ": tearing down the link to " + other->device_id + " first");
    send(durud::TransportEvent::Disconnected{false});
    // Its pump finds the link gone and stays silent; the platform's outcome is moot.
    (void)co_await other->peripheral->disconnect();
}

boost::asio::awaitable<durud::TransportResult> DurudBleTransport::begin_connect(std::string id) {
    auto peripheral = state_->with([&](DurudBleState& s) -> std::shared_ptr<BlePeripheral> {
        const auto found = s.session_cache.find(id);
        if (found == s.session_cache.end()) return nullptr;
        s.pending_target = id;
        s.disconnect_requested = false;
        s.pending_name.reset();
        return found->second;
    });
    if (!peripheral) co_return std::unexpected("unknown device " + id);
    co_await tear_down_other_link(id);

    auto resolved = usable_name(co_await peripheral->advertised_properties());
    state_->with([&](DurudBleState& s) {
        if (!resolved) {
            if (const auto known = s.known_names.find(id); known != s.known_names.end()) resolved = known->second;
        }
        s.pending_name = resolved;
    });
    log_("begin_connect id=" + id + " resolved_name=" + debug_optional(resolved));

    const auto connected = co_await peripheral->is_connected();
    if (connected && *connected) {
        // The attach road: the platform already holds a link to this amp.
        auto [already_up, name] = state_->with([](DurudBleState& s) {
            return std::pair{s.setup_in_progress || s.link.has_value(), s.pending_name.value_or("Durud")};
        });
        if (already_up) {
            log_("begin_connect id=" + id + ": session already up, ignoring");
            co_return durud::TransportResult{};
        }
        log_("begin_connect id=" + id + ": link already up, attaching");
        send(durud::TransportEvent::Connected{id, name});
        co_await finish_connection(id);
        co_return durud::TransportResult{};
    }

    log_("begin_connect id=" + id + ": calling connect");
    const auto start = timers_.now();
    const auto result = co_await peripheral->connect();
    const std::string after = std::to_string(elapsed_ms(start)) + "ms";
    if (result) {
        // The central event loop completes the connection when the platform reports it.
        log_("begin_connect id=" + id + ": connect returned ok after " + after);
        co_return durud::TransportResult{};
    }
    const std::string& error = result.error();
    // A link to another amp was torn down above, so a live link here is this amp's.
    const bool linked_here =
        state_->with([&](DurudBleState& s) { return s.link.has_value() && s.link->device_id == id; });
    if (linked_here) {
        log_("begin_connect id=" + id + ": connect errored after " + after + " (" + error +
             ") but session is up, ignoring");
        co_return durud::TransportResult{};
    }
    log_("begin_connect id=" + id + ": connect failed after " + after + ": " + error);
    (void)co_await peripheral->disconnect();
    state_->with([](DurudBleState& s) {
        s.pending_target.reset();
        s.pending_name.reset();
    });
    send(durud::TransportEvent::Error{error});
    co_return std::unexpected(error);
}

}  // namespace brindmoor::adapters
