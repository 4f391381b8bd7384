/*
 * Plays the peripheral and adapter side of a Bluetooth LE stack for transport tests. A call is
 * counted or recorded where the test needs it, then answered from a field the test has set.
 * Notifications and central events take another path: a feed opens a queue, `QueueStream` wraps
 * the receiving end, and the transport reads it through `next()`. Peripherals keep a reference to
 * their adapter for its virtual clock and its event feed, so the adapter must outlive every
 * peripheral handle still in use.
 */
#include "adapters/ble/fake_central.hpp"

#include <algorithm>
#include <stdexcept>

namespace brindmoor::adapters::testing {
namespace {

template <typename Item, typename Interface>
class QueueStream final : public Interface {
public:
    explicit QueueStream(typename StreamFeed<Item>::Queue::Receiver receiver) : receiver_(std::move(receiver)) {}

    boost::asio::awaitable<std::optional<Item>> next() override {
        // The queue carries optionals, so there are two ways to finish: an empty outer value means
        // the queue itself closed, an empty inner one is the marker sent by `StreamFeed::end()`.
        // The reader gets nullopt for both.
        auto item = co_await receiver_.receive();
        if (!item) co_return std::nullopt;  // the feed is gone
        co_return std::move(*item);
    }

private:
    typename StreamFeed<Item>::Queue::Receiver receiver_;
};

template <typename T>
T next_of(std::deque<T>& script) {
    // Copied, not moved, because the last entry stays in place and must answer again: {busy, ok}
    // gives busy, ok, ok. The script must hold at least one entry, as `front()` on an empty deque
    // is undefined.
    T answer = script.front();
    if (script.size() > 1) script.pop_front();
    return answer;
}

}  // namespace

BleCharacteristic characteristic(std::uint16_t uuid, std::uint16_t service, bool can_notify) {
    // The handle is built from the short UUID's four hex digits, so 0xffc2 becomes "charffc2".
    // Tests use that text as the key of `subscribe_results`. The service is not part of it.
    return BleCharacteristic{BleUuid::from_short(uuid), BleUuid::from_short(service), can_notify,
                             "char" + BleUuid::from_short(uuid).to_string().substr(4, 4)};
}

std::vector<BleCharacteristic> durud_layout() {
    return {characteristic(0xffc1, 0xffc0), characteristic(0xffc2, 0xffc0, true)};
}

AdvertisedProperties named(std::string name) {
    AdvertisedProperties properties;
    properties.local_name = std::move(name);
    return properties;
}

AdvertisedProperties durud_service_only() {
    AdvertisedProperties properties;
    properties.service_uuids = {durud_service_uuid};
    return properties;
}

BleAddress address_of(const std::string& id) {
    auto address = BleAddress::parse(id);
    if (!address) throw std::invalid_argument("not a device id: " + id);
    return *address;
}

void FakePeripheral::notify(std::uint16_t characteristic_uuid, std::vector<std::uint8_t> bytes) {
    notification_feed.push(BleNotification{BleUuid::from_short(characteristic_uuid), std::move(bytes)});
}

boost::asio::awaitable<BleResult<std::optional<AdvertisedProperties>>> FakePeripheral::advertised_properties() {
    co_return properties;
}

boost::asio::awaitable<BleResult<bool>> FakePeripheral::is_connected() { co_return connected; }

boost::asio::awaitable<BleResult<void>> FakePeripheral::connect() {
    ++connect_calls;
    // With a zero delay no timer is armed, so connect completes without the test advancing the
    // clock.
    if (connect_takes.count() > 0) co_await runtime::sleep_for(adapter_.timers, connect_takes);
    // A refused connect leaves `connected` as it was and reports nothing. On success the event is
    // queued before the caller sees the result.
    if (connect_result) {
        connected = true;
        if (report_connect) adapter_.report(CentralEvent{CentralEvent::Connected{address_}});
    }
    co_return connect_result;
}

boost::asio::awaitable<BleResult<void>> FakePeripheral::disconnect() {
    ++disconnect_calls;
    // Read before the flag is cleared. A scripted error in `connected` counts as not connected, so
    // neither the stream end nor the event follows.
    const bool was_connected = connected && *connected;
    connected = false;
    if (report_disconnect && was_connected) {
        notification_feed.end();
        adapter_.report(CentralEvent{CentralEvent::Disconnected{address_}});
    }
    co_return BleResult<void>{};
}

boost::asio::awaitable<BleResult<void>> FakePeripheral::discover_services() {
    ++discovery_calls;
    // Each successful pass replaces the whole list and nothing is merged, so a characteristic
    // missing from a later pass disappears. A failed pass keeps the previous list.
    auto pass = next_of(discovery_passes);
    if (!pass) co_return std::unexpected(pass.error());
    discovered_ = std::move(*pass);
    co_return BleResult<void>{};
}

boost::asio::awaitable<std::vector<BleCharacteristic>> FakePeripheral::characteristics() { co_return discovered_; }

boost::asio::awaitable<BleResult<void>> FakePeripheral::subscribe(const BleCharacteristic& characteristic) {
    // Recorded before the answer is chosen, so refused attempts count too.
    subscribed.push_back(characteristic.handle);
    auto script = subscribe_results.find(characteristic.handle);
    // The check for an empty script also keeps `next_of` from reading an empty deque.
    if (script == subscribe_results.end() || script->second.empty()) co_return BleResult<void>{};
    co_return next_of(script->second);
}

boost::asio::awaitable<BleResult<std::unique_ptr<BleNotificationStream>>> FakePeripheral::notifications() {
    if (!notifications_result) co_return std::unexpected(notifications_result.error());
    co_return std::make_unique<QueueStream<BleNotification, BleNotificationStream>>(notification_feed.open());
}

boost::asio::awaitable<BleResult<void>> FakePeripheral::write_without_response(
    const BleCharacteristic& characteristic, std::span<const std::uint8_t> bytes) {
    // Stored before the failure check, which makes `writes.size()` the number of this piece: with
    // `failing_piece` at 3, the third write is recorded and fails, and the fourth succeeds. The
    // bytes are copied because the span belongs to the caller.
    writes.push_back(RecordedWrite{adapter_.timers.now(), characteristic.handle, {bytes.begin(), bytes.end()}});
    if (failing_piece && failing_piece->first == writes.size()) co_return std::unexpected(failing_piece->second);
    co_return BleResult<void>{};
}

FakePeripheral& FakeAdapter::add(const std::string& id, std::optional<AdvertisedProperties> properties) {
    auto peripheral = std::make_shared<FakePeripheral>(*this, address_of(id));
    peripheral->properties = std::move(properties);
    peripherals_.push_back(peripheral);
    // The reference stays valid while more peripherals are added, since the vector holds shared
    // pointers and growing it does not move the objects.
    return *peripheral;
}

void FakeAdapter::forget(const std::string& id) {
    // Moves the matching peripherals to the tail and keeps the rest in their order; `gone` is that
    // tail. It has to be copied into `forgotten_` before the erase below invalidates it.
    const auto gone = std::ranges::stable_partition(
        peripherals_, [&](const auto& peripheral) { return device_id(peripheral->address()) != id; });
    // Kept alive: tests still read what the old handle was asked.
    forgotten_.insert(forgotten_.end(), gone.begin(), gone.end());
    peripherals_.erase(gone.begin(), gone.end());
    report(CentralEvent{CentralEvent::Removed{address_of(id)}});
}

FakePeripheral& FakeAdapter::peripheral_named(const std::string& id) {
    for (auto& peripheral : peripherals_) {
        if (device_id(peripheral->address()) == id) return *peripheral;
    }
    throw std::invalid_argument("no fake peripheral " + id);
}

boost::asio::awaitable<BleResult<void>> FakeAdapter::start_scan(std::vector<BleUuid> service_filter) {
    ++start_scan_calls;
    // A filter is refused whatever `start_scan_result` says, so a transport that passes one cannot
    // go unnoticed.
    if (!service_filter.empty()) co_return std::unexpected(std::string("the transport scans without a filter"));
    co_return start_scan_result;
}

boost::asio::awaitable<BleResult<void>> FakeAdapter::stop_scan() {
    ++stop_scan_calls;
    co_return std::unexpected(std::string("not scanning"));  // the transport ignores this
}

boost::asio::awaitable<BleResult<std::vector<std::shared_ptr<BlePeripheral>>>> FakeAdapter::peripherals() {
    if (list_fails) co_return std::unexpected(std::string("list refused"));
    co_return std::vector<std::shared_ptr<BlePeripheral>>(peripherals_.begin(), peripherals_.end());
}

boost::asio::awaitable<BleResult<std::shared_ptr<BlePeripheral>>> FakeAdapter::peripheral(BleAddress address) {
    if (lookup_fails) co_return std::unexpected(std::string("lookup refused"));
    for (auto& peripheral : peripherals_) {
        if (peripheral->address() == address) co_return std::shared_ptr<BlePeripheral>(peripheral);
    }
    co_return std::unexpected(std::string("no such peripheral"));
}

boost::asio::awaitable<BleResult<RadioState>> FakeAdapter::radio_state() { co_return radio; }

boost::asio::awaitable<BleResult<std::unique_ptr<CentralEventStream>>> FakeAdapter::events() {
    if (!events_result) co_return std::unexpected(events_result.error());
    co_return std::make_unique<QueueStream<CentralEvent, CentralEventStream>>(central_events.open());
}

}  // namespace brindmoor::adapters::testing
