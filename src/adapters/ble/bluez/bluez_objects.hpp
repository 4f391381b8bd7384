#pragma once

// Reading what org.bluez exports: adapters, devices, their advertised properties
// and the GATT characteristics of a device.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/ble/ble_central.hpp"
#include "adapters/ble/bluez/bluez_calls.hpp"

namespace brindmoor::adapters::bluez {

// The object paths of every adapter, the one to use first: powered adapters before the
// others, each group by the adapter's number (hci2 before hci10).
std::vector<std::string> adapter_paths(const ManagedObjects& objects);

struct DeviceEntry {
    std::string path;
    BleAddress address;
};

// The devices of one adapter, in path order; a device without a readable address is skipped.
std::vector<DeviceEntry> devices_of(const ManagedObjects& objects, std::string_view adapter_path);

// The Address property of a device, or nullopt.
std::optional<BleAddress> address_of(const PropertyMap& device);

// The address a device path names (".../dev_AA_BB_CC_DD_EE_FF"), or nullopt.
std::optional<BleAddress> address_from_path(std::string_view path);

// Name, UUIDs, Class and RSSI of a device's Device1 properties.
AdvertisedProperties advertised_properties_of(const PropertyMap& device);

// The characteristics under a device, in path order, with their service's UUID and
// whether they can notify; the handle is the characteristic's object path.
std::vector<BleCharacteristic> characteristics_of(const ManagedObjects& objects, std::string_view device_path);

// True when `path` lies below `parent` in the object tree.
bool is_below(std::string_view path, std::string_view parent);

// A typed property from a map, or nullopt when it is absent or of another type.
template <typename T>
std::optional<T> property(const PropertyMap& properties, const std::string& name) {
    const auto found = properties.find(name);
    if (found == properties.end() || !found->second.containsValueOfType<T>()) return std::nullopt;
    return found->second.get<T>();
}

}  // namespace brindmoor::adapters::bluez
