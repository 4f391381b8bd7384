#pragma once

// The Bluetooth LE central on BlueZ: org.bluez on the system bus, over sdbus-c++.

#include <memory>

#include "adapters/ble/ble_central.hpp"

namespace brindmoor::adapters::bluez {

// Opens a new connection to the system bus (DBUS_SYSTEM_BUS_ADDRESS when set). It
// does not fail here: an unreachable bus is the error of the first question.
std::shared_ptr<BleCentral> open_bluez_central();

}  // namespace brindmoor::adapters::bluez
