#pragma once

// The two streams the transport reads, fed by org.bluez's signals: the adapter's
// central events and one device's notifications. Signals from any sender other
// than the current owner of org.bluez are ignored; both streams end when
// bluetoothd goes away.

#include <memory>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "adapters/ble/ble_central.hpp"
#include "adapters/ble/bluez/bus_thread.hpp"

namespace brindmoor::adapters::bluez {

// Discoveries, re-advertisements and connection changes of the adapter's devices
// and its power state; ends when the adapter is removed.
boost::asio::awaitable<BusResult<std::unique_ptr<CentralEventStream>>> open_central_events(
    std::shared_ptr<BusThread> bus, std::string adapter_path);

// Value changes of the device's characteristics; ends when the device disconnects
// or is removed.
boost::asio::awaitable<BusResult<std::unique_ptr<BleNotificationStream>>> open_notifications(
    std::shared_ptr<BusThread> bus, std::string device_path);

}  // namespace brindmoor::adapters::bluez
