#pragma once

// The platform's Bluetooth LE central as the amp transport uses it: a small port
// so the transport's logic runs the same over BlueZ and over a scripted fake.
// Every failure is a platform error text; every operation that waits is a coroutine.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "adapters/ble/ble_ids.hpp"

namespace brindmoor::adapters {

template <typename T>
using BleResult = std::expected<T, std::string>;

// What a peripheral advertises, of which the transport reads these four.
struct AdvertisedProperties {
    std::optional<std::string> local_name;
    std::vector<BleUuid> service_uuids;
    std::optional<std::uint32_t> class_of_device;
    std::optional<std::int16_t> rssi;
};

// One GATT characteristic as the platform lists it. `handle` is the platform's own
// reference to it (an object path on BlueZ); the transport only hands it back.
struct BleCharacteristic {
    BleUuid uuid;
    BleUuid service_uuid;
    bool can_notify = false;
    std::string handle;
};

struct BleNotification {
    BleUuid characteristic;
    std::vector<std::uint8_t> bytes;
};

// The notifications of one connected peripheral; ends (nullopt) when the platform
// ends the link's notifications.
class BleNotificationStream {
public:
    virtual ~BleNotificationStream() = default;
    virtual boost::asio::awaitable<std::optional<BleNotification>> next() = 0;
};

class BlePeripheral {
public:
    virtual ~BlePeripheral() = default;

    [[nodiscard]] virtual BleAddress address() const = 0;

    // The advertised properties, or nullopt when the platform has none.
    virtual boost::asio::awaitable<BleResult<std::optional<AdvertisedProperties>>> advertised_properties() = 0;
    virtual boost::asio::awaitable<BleResult<bool>> is_connected() = 0;
    // Ends when the link is up; the central also reports it as a connected event.
    virtual boost::asio::awaitable<BleResult<void>> connect() = 0;
    virtual boost::asio::awaitable<BleResult<void>> disconnect() = 0;
    virtual boost::asio::awaitable<BleResult<void>> discover_services() = 0;
    // Every characteristic discovered so far, in the platform's order.
    virtual boost::asio::awaitable<std::vector<BleCharacteristic>> characteristics() = 0;
    virtual boost::asio::awaitable<BleResult<void>> subscribe(const BleCharacteristic& characteristic) = 0;
    virtual boost::asio::awaitable<BleResult<std::unique_ptr<BleNotificationStream>>> notifications() = 0;
    virtual boost::asio::awaitable<BleResult<void>> write_without_response(const BleCharacteristic& characteristic,
                                                                           std::span<const std::uint8_t> bytes) = 0;
};

enum class RadioState : std::uint8_t { Unknown, PoweredOn, PoweredOff };

// One report of the adapter's event stream.
struct CentralEvent {
    struct Discovered { BleAddress address; };
    struct Readvertised { BleAddress address; };
    struct Connected { BleAddress address; };
    struct Disconnected { BleAddress address; };
    // The platform forgot the peripheral: its handle no longer reaches it.
    struct Removed { BleAddress address; };
    struct RadioStateChanged { RadioState state; };
    struct Other {};

    std::variant<Discovered, Readvertised, Connected, Disconnected, Removed, RadioStateChanged, Other> value;
};

// The adapter's central events; ends (nullopt) when the platform ends the stream.
class CentralEventStream {
public:
    virtual ~CentralEventStream() = default;
    virtual boost::asio::awaitable<std::optional<CentralEvent>> next() = 0;
};

class BleAdapter {
public:
    virtual ~BleAdapter() = default;

    // An empty filter reports every advertising peripheral.
    virtual boost::asio::awaitable<BleResult<void>> start_scan(std::vector<BleUuid> service_filter) = 0;
    virtual boost::asio::awaitable<BleResult<void>> stop_scan() = 0;
    virtual boost::asio::awaitable<BleResult<std::vector<std::shared_ptr<BlePeripheral>>>> peripherals() = 0;
    virtual boost::asio::awaitable<BleResult<std::shared_ptr<BlePeripheral>>> peripheral(BleAddress address) = 0;
    virtual boost::asio::awaitable<BleResult<RadioState>> radio_state() = 0;
    virtual boost::asio::awaitable<BleResult<std::unique_ptr<CentralEventStream>>> events() = 0;
};

class BleCentral {
public:
    virtual ~BleCentral() = default;
    virtual boost::asio::awaitable<BleResult<std::vector<std::shared_ptr<BleAdapter>>>> adapters() = 0;
};

}  // namespace brindmoor::adapters
