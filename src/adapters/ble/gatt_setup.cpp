// Turning a platform connection into an amp link: characteristics, notifications,
// the stored link and its notification pump.

#include <boost/asio/this_coro.hpp>

#include "adapters/ble/durud_ble_transport.hpp"
#include "adapters/ble/notification_pump.hpp"
#include "adapters/ble/text_forms.hpp"

namespace brindmoor::adapters {
namespace {

// One budget covers both characteristic discovery and the notify subscription. It is checked only
// after a failed attempt, so each of the two steps gets at least one try even when the time is
// already used up.
constexpr auto setup_budget = std::chrono::seconds(10);
constexpr auto retry_pause = std::chrono::milliseconds(300);

// Matches the service as well as the characteristic, so an equal UUID under another service is not
// picked up. The result points into `characteristics` and is valid only as long as that vector;
// null means no match.
const BleCharacteristic* first_of(const std::vector<BleCharacteristic>& characteristics, const BleUuid& uuid,
                                  const BleUuid& service) {
    for (const auto& characteristic : characteristics) {
        if (characteristic.uuid == uuid && characteristic.service_uuid == service) return &characteristic;
    }
    return nullptr;
}

}  // namespace

// Holds copies, because the list they are found in is local to one discovery pass.
struct DurudBleTransport::Characteristics {
    BleCharacteristic write;
    BleCharacteristic notify;
};

boost::asio::awaitable<void> DurudBleTransport::finish_connection(std::string id) {
    // The check and the claim of the set-up flag happen under one lock, so two concurrent calls
    // cannot both go on. The outer optional is empty when the call must be skipped; an inner null
    // pointer means the flag was claimed but the id is not cached, so that path has to release the
    // flag again.
    auto peripheral = state_->with([&](DurudBleState& s) -> std::optional<std::shared_ptr<BlePeripheral>> {
        if (s.setup_in_progress || s.link) return std::nullopt;
        s.setup_in_progress = true;
        const auto found = s.session_cache.find(id);
        return found == s.session_cache.end() ? nullptr : found->second;
    });
    if (!peripheral) {
        log_("finish_connection id=" + id + ": setup already running or link live, skipping");
        co_return;
    }
    if (!*peripheral) {
        log_("finish_connection id=" + id + ": peripheral not in session cache");
        state_->with([](DurudBleState& s) { s.setup_in_progress = false; });
        send(durud::TransportEvent::Error{"connected peripheral unknown"});
        co_return;
    }

    log_("finish_connection id=" + id + ": wiring characteristics");
    auto wired = co_await wire_link(id, *peripheral);
    if (!wired) {
        // The platform link is closed before the state is forgotten, and Error goes out last, so a
        // listener reacting to it finds the link and set-up flag already cleared. The outcome of
        // the disconnect is ignored: the set-up error is what gets reported.
        log_("finish_connection id=" + id + ": failed: " + wired.error());
        (void)co_await (*peripheral)->disconnect();
        state_->with([&](DurudBleState& s) { forget_connection_to(s, id); });
        send(durud::TransportEvent::Error{wired.error()});
        co_return;
    }
    send(durud::TransportEvent::Ready{});
    log_("finish_connection id=" + id + ": ready");
    // The flag can go now because the link stored by wire_link makes further calls return early
    // for as long as it stands.
    state_->with([](DurudBleState& s) { s.setup_in_progress = false; });
}

// Runs the set-up in order: find the characteristics, subscribe, store the link, open the stream,
// start the pump. It does not clean up after an error; finish_connection disconnects and forgets
// whatever was stored.
boost::asio::awaitable<durud::TransportResult> DurudBleTransport::wire_link(const std::string& id,
                                                                             std::shared_ptr<BlePeripheral> peripheral) {
    const auto start = timers_.now();
    const auto deadline = start + setup_budget;
    auto found = co_await resolve_characteristics(*peripheral, start, deadline);
    if (!found) co_return std::unexpected(found.error());
    if (auto subscribed = co_await subscribe_notify(*peripheral, found->notify, start, deadline); !subscribed) {
        co_return subscribed;
    }
    co_await subscribe_x_notify(*peripheral);

    // Raising the generation and storing the link under one lock ties the number to this link. If
    // a pump started with generation 3 ends after link 4 is stored, it finds a mismatch and
    // neither removes the newer link nor reports Disconnected.
    const std::uint64_t generation = state_->with([&](DurudBleState& s) {
        ++s.link_generation;
        s.link = BleLink{id, peripheral, found->write};
        return s.link_generation;
    });
    auto stream = co_await peripheral->notifications();
    if (!stream) co_return std::unexpected("notification stream: " + stream.error());

    // The pump gets its own event sender and a share of the state, so it does not reach back into
    // this transport object. It runs as a separate task, which lets the set-up finish while
    // notifications keep flowing.
    runtime::spawn(co_await boost::asio::this_coro::executor, "notification pump",
                   notification_pump(std::move(*stream), events_, state_, generation, log_), task_failure_to(log_));
    co_return durud::TransportResult{};
}

boost::asio::awaitable<std::expected<DurudBleTransport::Characteristics, std::string>>
DurudBleTransport::resolve_characteristics(BlePeripheral& peripheral, runtime::TimePoint start,
                                           runtime::TimePoint deadline) {
    // Only missing characteristics lead to another pass; a discovery error ends the set-up at
    // once. If the passes themselves took no time, they would start at 0, 300, 600 ms and so on,
    // and the one at 10200 ms would be the last, being the first to end past the 10 s deadline.
    for (int passes = 1;; ++passes) {
        if (auto discovered = co_await peripheral.discover_services(); !discovered) {
            co_return std::unexpected("service discovery: " + discovered.error());
        }
        const auto listed = co_await peripheral.characteristics();
        const auto* write = first_of(listed, durud_write_uuid, durud_service_uuid);
        const auto* notify = first_of(listed, durud_notify_uuid, durud_service_uuid);
        // Both must turn up in the same pass, since each pass searches a fresh list.
        if (write && notify) {
            log_("characteristics resolved after " + std::to_string(elapsed_ms(start)) + "ms (" +
                 std::to_string(passes) + " discovery pass(es))");
            co_return Characteristics{*write, *notify};
        }
        if (timers_.now() >= deadline) {
            log_("characteristic discovery timed out after " + std::to_string(elapsed_ms(start)) + "ms (" +
                 std::to_string(passes) + " pass(es), write_char_found=" + (write ? "true" : "false") + ")");
            // Only the last pass counts.
            co_return std::unexpected(write ? "No characteristics found" : "Durud service not found");
        }
        co_await runtime::sleep_for(timers_, retry_pause);
    }
}

boost::asio::awaitable<durud::TransportResult> DurudBleTransport::subscribe_notify(BlePeripheral& peripheral,
                                                                                    const BleCharacteristic& notify,
                                                                                    runtime::TimePoint start,
                                                                                    runtime::TimePoint deadline) {
    // Unlike discovery, any subscribe error is retried until the deadline, and the last error is
    // the one returned.
    for (;;) {
        auto subscribed = co_await peripheral.subscribe(notify);
        if (subscribed) break;
        if (timers_.now() >= deadline) {
            co_return std::unexpected("notification setup failed: " + subscribed.error());
        }
        log_("subscribe retry after: " + subscribed.error());
        co_await runtime::sleep_for(timers_, retry_pause);
    }
    log_("subscribed FFC2 notifications after " + std::to_string(elapsed_ms(start)) + "ms");
    co_return durud::TransportResult{};
}

boost::asio::awaitable<void> DurudBleTransport::subscribe_x_notify(BlePeripheral& peripheral) {
    const auto listed = co_await peripheral.characteristics();
    // Stops at the first match, so at most one extra subscription is made, with no retry. Without
    // a match nothing is logged.
    for (const auto& characteristic : listed) {
        if (characteristic.uuid == x_notify_uuid && characteristic.service_uuid == x_service_uuid &&
            characteristic.can_notify) {
            // The second service is optional: its outcome never fails the set-up.
            const auto subscribed = co_await peripheral.subscribe(characteristic);
            log_(std::string("subscribed FFCA (X service): ") +
                 (subscribed ? "Ok(())" : "Err(" + debug_quoted(subscribed.error()) + ")"));
            co_return;
        }
    }
}

}  // namespace brindmoor::adapters
