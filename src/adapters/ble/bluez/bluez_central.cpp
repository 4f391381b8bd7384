/*
 * Puts the BleCentral and BleAdapter interfaces on BlueZ's D-Bus objects. The central reads the
 * object tree and wraps each adapter path in a BluezAdapter, which hands out peripherals and the
 * event stream. They share one BusThread by shared_ptr, so an adapter stays usable after its
 * central is gone. Listings and radio state are asked of the bus anew on each call, and bus errors
 * come back in the result.
 */
#include "adapters/ble/bluez/bluez_central.hpp"

#include <algorithm>

#include "adapters/ble/bluez/bluez_objects.hpp"
#include "adapters/ble/bluez/bluez_peripheral.hpp"
#include "adapters/ble/bluez/bluez_streams.hpp"

namespace brindmoor::adapters::bluez {
namespace {

// One adapter, bound to the object path it was found at. The same path is the prefix under which
// its devices are found.
class BluezAdapter final : public BleAdapter {
public:
    BluezAdapter(std::shared_ptr<BusThread> bus, std::string path, BleLogSink log)
        : bus_(std::move(bus)), path_(std::move(path)), log_(std::move(log)) {}

    boost::asio::awaitable<BleResult<void>> start_scan(std::vector<BleUuid> service_filter) override {
        std::vector<std::string> uuids;
        for (const auto& uuid : service_filter) uuids.push_back(uuid.to_string());
        // Low energy only, and every advertisement reported, not just the first.
        std::map<std::string, sdbus::Variant> filter{{"Transport", sdbus::Variant(std::string("le"))},
                                                     {"DuplicateData", sdbus::Variant(true)},
                                                     {"UUIDs", sdbus::Variant(uuids)}};
        // The filter goes first so that discovery starts with it in force. An empty
        // service_filter, as the transport passes, sends an empty UUIDs list, so the scan is not
        // narrowed by service.
        auto filtered = co_await call_bluez<>(*bus_, path_, adapter_interface, "SetDiscoveryFilter", query_timeout,
                                              filter);
        if (!filtered) co_return std::unexpected(filtered.error());
        auto started = co_await call_bluez<>(*bus_, path_, adapter_interface, "StartDiscovery", query_timeout);
        // Our own discovery already running counts as scanning.
        if (!started && !started.error().starts_with("org.bluez.Error.InProgress")) {
            co_return std::unexpected(started.error());
        }
        co_return BleResult<void>{};
    }

    boost::asio::awaitable<BleResult<void>> stop_scan() override {
        // A refusal from BlueZ is passed on as an error; the transport's stop_scan drops it.
        auto stopped = co_await call_bluez<>(*bus_, path_, adapter_interface, "StopDiscovery", query_timeout);
        if (!stopped) co_return std::unexpected(stopped.error());
        co_return BleResult<void>{};
    }

    boost::asio::awaitable<BleResult<std::vector<std::shared_ptr<BlePeripheral>>>> peripherals() override {
        auto objects = co_await managed_objects(*bus_);
        if (!objects) co_return std::unexpected(objects.error());
        std::vector<std::shared_ptr<BlePeripheral>> found;
        // Only devices below this adapter's path are taken, so with two adapters each lists its
        // own. Every call builds new peripheral objects, even for devices listed before.
        for (const auto& device : devices_of(*objects, path_)) {
            found.push_back(make_bluez_peripheral(bus_, device.path, device.address, log_));
        }
        co_return found;
    }

    // BlueZ names a device's object after its address; a device that is not there
    // shows when its properties are read.
    boost::asio::awaitable<BleResult<std::shared_ptr<BlePeripheral>>> peripheral(BleAddress address) override {
        // Under /org/bluez/hci0, AA:BB:CC:DD:EE:FF becomes /org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF.
        // D-Bus paths are case-sensitive, so this relies on the upper-case digits of device_id. No
        // bus call is made here.
        std::string leaf = "dev_" + device_id(address);
        std::replace(leaf.begin(), leaf.end(), ':', '_');
        co_return make_bluez_peripheral(bus_, path_ + "/" + leaf, address, log_);
    }

    boost::asio::awaitable<BleResult<RadioState>> radio_state() override {
        auto powered = co_await bluez_property(*bus_, path_, adapter_interface, "Powered");
        if (!powered) co_return std::unexpected(powered.error());
        // The type is checked first because get<bool> throws on a variant of another type; such a
        // value reads as Unknown rather than as an error.
        if (!powered->containsValueOfType<bool>()) co_return RadioState::Unknown;
        co_return powered->get<bool>() ? RadioState::PoweredOn : RadioState::PoweredOff;
    }

    boost::asio::awaitable<BleResult<std::unique_ptr<CentralEventStream>>> events() override {
        co_return co_await open_central_events(bus_, path_);
    }

private:
    std::shared_ptr<BusThread> bus_;
    std::string path_;
    BleLogSink log_;
};

class BluezCentral final : public BleCentral {
public:
    BluezCentral(std::shared_ptr<BusThread> bus, BleLogSink log) : bus_(std::move(bus)), log_(std::move(log)) {}

    boost::asio::awaitable<BleResult<std::vector<std::shared_ptr<BleAdapter>>>> adapters() override {
        auto objects = co_await managed_objects(*bus_);
        if (!objects) co_return std::unexpected(objects.error());
        std::vector<std::shared_ptr<BleAdapter>> found;
        // Keeps the order of adapter_paths, so the front entry is the adapter to prefer. No
        // adapters at all gives an empty list, not an error.
        for (const auto& path : adapter_paths(*objects)) {
            found.push_back(std::make_shared<BluezAdapter>(bus_, path, log_));
        }
        co_return found;
    }

private:
    std::shared_ptr<BusThread> bus_;
    BleLogSink log_;
};

}  // namespace

std::shared_ptr<BleCentral> open_bluez_central(BleLogSink log) {
    return open_bluez_central(BusThread::open_system_bus(), std::move(log));
}

std::shared_ptr<BleCentral> open_bluez_central(std::shared_ptr<BusThread> bus, BleLogSink log) {
    return std::make_shared<BluezCentral>(std::move(bus), std::move(log));
}

}  // namespace brindmoor::adapters::bluez
