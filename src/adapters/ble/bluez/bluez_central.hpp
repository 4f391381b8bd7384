#pragma once

// The Bluetooth LE central on BlueZ: org.bluez on the system bus, over sdbus-c++.

#include <memory>

#include "adapters/ble/ble_central.hpp"
#include "adapters/ble/ble_log.hpp"
#include "adapters/ble/bluez/bus_thread.hpp"

namespace brindmoor::adapters::bluez {

// Opens a new connection to the system bus (DBUS_SYSTEM_BUS_ADDRESS when set). It
// does not fail here: an unreachable bus is the error of the first question. BlueZ's
// detail of the failures it words for the user goes to `log`.
std::shared_ptr<BleCentral> open_bluez_central(BleLogSink log);

// The central over a bus connection the caller already holds.
std::shared_ptr<BleCentral> open_bluez_central(std::shared_ptr<BusThread> bus, BleLogSink log);

}  // namespace brindmoor::adapters::bluez
