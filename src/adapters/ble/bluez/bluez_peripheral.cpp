/*
 * Carries out one Bluetooth device's operations as awaited D-Bus calls to BlueZ over a shared bus
 * thread. The device's object path is the target for property and link calls, while a
 * characteristic's handle is itself the object path for subscribing and writing. A discovery pass
 * stores its result in a mutex-guarded list that later reads copy, so the list stays empty until
 * one pass has succeeded. Failed replies come back as error text in the result.
 */
#include "adapters/ble/bluez/bluez_peripheral.hpp"

#include <mutex>

#include "adapters/ble/bluez/bluez_objects.hpp"
#include "adapters/ble/bluez/bluez_streams.hpp"
#include "adapters/ble/bluez/connect_failure.hpp"

namespace brindmoor::adapters::bluez {
namespace {

class BluezPeripheral final : public BlePeripheral {
public:
    BluezPeripheral(std::shared_ptr<BusThread> bus, std::string path, BleAddress address, BleLogSink log)
        : bus_(std::move(bus)), path_(std::move(path)), address_(address), log_(std::move(log)) {}

    BleAddress address() const override { return address_; }

    // Success always carries a filled optional; a failed call comes back as the error, not as an
    // empty optional.
    boost::asio::awaitable<BleResult<std::optional<AdvertisedProperties>>> advertised_properties() override {
        auto reply = co_await call_bluez<PropertyMap>(*bus_, path_, properties_interface, "GetAll", query_timeout,
                                                      device_interface);
        if (!reply) co_return std::unexpected(reply.error());
        co_return std::optional<AdvertisedProperties>(advertised_properties_of(std::get<0>(*reply)));
    }

    boost::asio::awaitable<BleResult<bool>> is_connected() override {
        auto connected = co_await bluez_property(*bus_, path_, device_interface, "Connected");
        if (!connected) co_return std::unexpected(connected.error());
        // The type is checked first, so a value that is not a bool reads as not connected.
        co_return connected->containsValueOfType<bool>() && connected->get<bool>();
    }

    // The failure reaches the user; BlueZ's own words go to the log.
    boost::asio::awaitable<BleResult<void>> connect() override {
        auto connected = co_await call_bluez<>(*bus_, path_, device_interface, "Connect", connect_timeout);
        if (connected) co_return BleResult<void>{};
        log_("bluez connect id=" + device_id(address_) + " failed: " + connected.error());
        // A text starting with "org.bluez.Error.NotReady" becomes the advice to check that
        // Bluetooth is on; any other becomes the sentence that the amp could not be reached.
        co_return std::unexpected(connect_failure_text(connected.error()));
    }

    boost::asio::awaitable<BleResult<void>> disconnect() override {
        co_return done(co_await call_bluez<>(*bus_, path_, device_interface, "Disconnect", link_timeout));
    }

    // BlueZ resolves a connected device's services by itself; a pass reads what it
    // has resolved so far.
    boost::asio::awaitable<BleResult<void>> discover_services() override {
        auto objects = co_await managed_objects(*bus_);
        // On an error the list of the previous pass stays in place.
        if (!objects) co_return std::unexpected(objects.error());
        auto found = characteristics_of(*objects, path_);
        // Locked only after the await: a coroutine can resume on another thread, and a std::mutex
        // must be unlocked by the thread that locked it.
        std::lock_guard lock(mutex_);
        characteristics_ = std::move(found);
        co_return BleResult<void>{};
    }

    boost::asio::awaitable<std::vector<BleCharacteristic>> characteristics() override {
        std::lock_guard lock(mutex_);
        // The list is copied while the lock is held, so a later pass cannot change what the caller
        // got.
        co_return characteristics_;
    }

    // The reply only confirms the request; the values arrive as property changes on the stream
    // from notifications().
    boost::asio::awaitable<BleResult<void>> subscribe(const BleCharacteristic& characteristic) override {
        co_return done(co_await call_bluez<>(*bus_, characteristic.handle, gatt_characteristic_interface,
                                             "StartNotify", link_timeout));
    }

    boost::asio::awaitable<BleResult<std::unique_ptr<BleNotificationStream>>> notifications() override {
        // The stream reads the characteristics once, as it opens, so it does not report any that
        // BlueZ resolves later.
        co_return co_await open_notifications(bus_, path_);
    }

    boost::asio::awaitable<BleResult<void>> write_without_response(const BleCharacteristic& characteristic,
                                                                   std::span<const std::uint8_t> bytes) override {
        // The span only borrows the caller's bytes and must still be valid when this coroutine
        // first runs, which is when they are copied.
        std::vector<std::uint8_t> value(bytes.begin(), bytes.end());
        // "command" asks BlueZ for a write without response, so success does not mean that the
        // device acknowledged the bytes.
        std::map<std::string, sdbus::Variant> options{{"type", sdbus::Variant(std::string("command"))}};
        co_return done(co_await call_bluez<>(*bus_, characteristic.handle, gatt_characteristic_interface,
                                             "WriteValue", query_timeout, std::move(value), std::move(options)));
    }

private:
    static BleResult<void> done(const BusResult<std::tuple<>>& reply) {
        if (!reply) return std::unexpected(reply.error());
        return {};
    }

    std::shared_ptr<BusThread> bus_;
    std::string path_;
    BleAddress address_;
    BleLogSink log_;
    // Guards characteristics_ alone; the other members are not reassigned after construction.
    std::mutex mutex_;
    std::vector<BleCharacteristic> characteristics_;
};

}  // namespace

std::shared_ptr<BlePeripheral> make_bluez_peripheral(std::shared_ptr<BusThread> bus, std::string path,
                                                     BleAddress address, BleLogSink log) {
    return std::make_shared<BluezPeripheral>(std::move(bus), std::move(path), address, std::move(log));
}

}  // namespace brindmoor::adapters::bluez
