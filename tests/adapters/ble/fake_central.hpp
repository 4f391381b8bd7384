#pragma once

// A scripted Bluetooth LE central on virtual time: each peripheral answers as the
// test sets it up and records what the transport asked of it.

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapters/ble/ble_central.hpp"
#include "runtime/timer.hpp"
#include "runtime/unbounded_queue.hpp"

namespace brindmoor::adapters::testing {

// The feeding end of a stream handed to the transport: the test pushes items and
// ends it. Each open() starts a new stream; items pushed while none is open are lost.
template <typename Item>
class StreamFeed {
public:
    using Queue = runtime::UnboundedQueue<std::optional<Item>>;

    typename Queue::Receiver open() {
        auto [sender, receiver] = Queue::create();
        sender_.emplace(std::move(sender));
        return std::move(receiver);
    }
    void push(Item item) {
        if (sender_) (void)sender_->send(std::move(item));
    }
    void end() {
        if (sender_) (void)sender_->send(std::nullopt);
        sender_.reset();
    }
    bool is_open() const { return sender_.has_value(); }

private:
    std::optional<typename Queue::Sender> sender_;
};

struct RecordedWrite {
    runtime::TimePoint at;
    std::string characteristic;
    std::vector<std::uint8_t> bytes;
};

class FakeAdapter;

// A characteristic of the amp layout, with its handle.
BleCharacteristic characteristic(std::uint16_t uuid, std::uint16_t service, bool can_notify = false);

// FFC0 with FFC1 and FFC2: what every Durud amp exposes.
std::vector<BleCharacteristic> durud_layout();

class FakePeripheral final : public BlePeripheral {
public:
    FakePeripheral(FakeAdapter& adapter, BleAddress address) : adapter_(adapter), address_(address) {}

    // --- the script ---
    BleResult<std::optional<AdvertisedProperties>> properties = std::optional<AdvertisedProperties>{};
    BleResult<bool> connected = false;
    // What connect answers, after `connect_takes` of virtual time; on success the
    // peripheral counts as connected and, when `report_connect` is set, the central
    // reports it as a connected event.
    BleResult<void> connect_result{};
    std::chrono::milliseconds connect_takes{0};
    bool report_connect = true;
    // When set, disconnect ends the notification stream and the central reports it.
    bool report_disconnect = true;
    // One entry per discovery pass; the last one repeats. A pass is a characteristic
    // list or an error text.
    std::deque<BleResult<std::vector<BleCharacteristic>>> discovery_passes{durud_layout()};
    // Subscribe answers per characteristic handle; the last one repeats; default ok.
    std::map<std::string, std::deque<BleResult<void>>> subscribe_results;
    BleResult<void> notifications_result{};
    // The write of this piece (counted from 1 over the peripheral's life) fails with the text.
    std::optional<std::pair<std::size_t, std::string>> failing_piece;

    // --- what happened ---
    int connect_calls = 0;
    int disconnect_calls = 0;
    int discovery_calls = 0;
    std::vector<std::string> subscribed;  // handles, in call order
    std::vector<RecordedWrite> writes;
    StreamFeed<BleNotification> notification_feed;

    void notify(std::uint16_t characteristic_uuid, std::vector<std::uint8_t> bytes);

    // --- BlePeripheral ---
    BleAddress address() const override { return address_; }
    boost::asio::awaitable<BleResult<std::optional<AdvertisedProperties>>> advertised_properties() override;
    boost::asio::awaitable<BleResult<bool>> is_connected() override;
    boost::asio::awaitable<BleResult<void>> connect() override;
    boost::asio::awaitable<BleResult<void>> disconnect() override;
    boost::asio::awaitable<BleResult<void>> discover_services() override;
    boost::asio::awaitable<std::vector<BleCharacteristic>> characteristics() override;
    boost::asio::awaitable<BleResult<void>> subscribe(const BleCharacteristic& characteristic) override;
    boost::asio::awaitable<BleResult<std::unique_ptr<BleNotificationStream>>> notifications() override;
    boost::asio::awaitable<BleResult<void>> write_without_response(const BleCharacteristic& characteristic,
                                                                   std::span<const std::uint8_t> bytes) override;

private:
    FakeAdapter& adapter_;
    BleAddress address_;
    std::vector<BleCharacteristic> discovered_;
};

class FakeAdapter final : public BleAdapter {
public:
    explicit FakeAdapter(runtime::TimerService& timers) : timers(timers) {}

    // A peripheral the adapter knows, advertising `properties`.
    FakePeripheral& add(const std::string& id, std::optional<AdvertisedProperties> properties);
    FakePeripheral& peripheral_named(const std::string& id);

    // The central reports an event.
    void report(CentralEvent event) { central_events.push(std::move(event)); }
    // The platform forgets the peripheral and reports it removed; a later `add`
    // brings it back under a new handle.
    void forget(const std::string& id);

    // --- the script ---
    BleResult<void> start_scan_result{};
    bool list_fails = false;
    bool lookup_fails = false;
    BleResult<RadioState> radio = RadioState::PoweredOn;
    BleResult<void> events_result{};

    // --- what happened ---
    int start_scan_calls = 0;
    int stop_scan_calls = 0;
    StreamFeed<CentralEvent> central_events;
    runtime::TimerService& timers;

    // --- BleAdapter ---
    boost::asio::awaitable<BleResult<void>> start_scan(std::vector<BleUuid> service_filter) override;
    boost::asio::awaitable<BleResult<void>> stop_scan() override;
    boost::asio::awaitable<BleResult<std::vector<std::shared_ptr<BlePeripheral>>>> peripherals() override;
    boost::asio::awaitable<BleResult<std::shared_ptr<BlePeripheral>>> peripheral(BleAddress address) override;
    boost::asio::awaitable<BleResult<RadioState>> radio_state() override;
    boost::asio::awaitable<BleResult<std::unique_ptr<CentralEventStream>>> events() override;

private:
    std::vector<std::shared_ptr<FakePeripheral>> peripherals_;
    std::vector<std::shared_ptr<FakePeripheral>> forgotten_;
};

class FakeCentral final : public BleCentral {
public:
    BleResult<std::vector<std::shared_ptr<BleAdapter>>> answer = std::vector<std::shared_ptr<BleAdapter>>{};
    int calls = 0;

    boost::asio::awaitable<BleResult<std::vector<std::shared_ptr<BleAdapter>>>> adapters() override {
        ++calls;
        co_return answer;
    }
};

// Advertised properties with a name and nothing else.
AdvertisedProperties named(std::string name);
// Advertised properties with the Durud service and no name.
AdvertisedProperties durud_service_only();

BleAddress address_of(const std::string& id);

}  // namespace brindmoor::adapters::testing
