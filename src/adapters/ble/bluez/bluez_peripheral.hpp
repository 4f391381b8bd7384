#pragma once

#include <memory>
#include <string>

#include "adapters/ble/ble_central.hpp"
#include "adapters/ble/ble_log.hpp"
#include "adapters/ble/bluez/bus_thread.hpp"

namespace brindmoor::adapters::bluez {

// One org.bluez device as a peripheral: Device1 for its properties and link,
// GattCharacteristic1 for its characteristics. BlueZ's detail of a failure that
// reaches the user goes to `log`.
std::shared_ptr<BlePeripheral> make_bluez_peripheral(std::shared_ptr<BusThread> bus, std::string path,
                                                     BleAddress address, BleLogSink log);

}  // namespace brindmoor::adapters::bluez
