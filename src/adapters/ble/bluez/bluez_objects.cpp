/*
 * Picks adapters, devices and GATT characteristics out of an object tree that the caller has
 * already fetched, without any bus calls. An object counts only if it carries the wanted
 * interface, and one whose required properties are missing or unreadable is skipped rather than
 * failing the whole list. What belongs to what is read from the paths through is_below, except
 * that a characteristic names its service in a property. Lists follow the map's path order, apart
 * from adapter_paths, which sorts.
 */
#include "adapters/ble/bluez/bluez_objects.hpp"

#include <algorithm>
#include <tuple>

namespace brindmoor::adapters::bluez {

bool is_below(std::string_view path, std::string_view parent) {
    // The slash test keeps /org/bluez/hci10 from counting as below /org/bluez/hci1. The size test
    // comes first so that the index stays in range, and it also rules out the parent itself.
    return path.size() > parent.size() + 1 && path.starts_with(parent) && path[parent.size()] == '/';
}

std::vector<std::string> adapter_paths(const ManagedObjects& objects) {
    // Powered first, then the path's stem, then its trailing number: shorter numbers
    // first (leading zeros aside), equal lengths digit by digit.
    using Key = std::tuple<bool, std::string_view, std::size_t, std::string_view, std::string_view>;
    std::vector<Key> keys;
    for (const auto& [path, interfaces] : objects) {
        const auto adapter = interfaces.find(adapter_interface);
        if (adapter == interfaces.end()) continue;
        const bool powered = property<bool>(adapter->second, "Powered").value_or(false);
        // The views in the keys point into the paths held by `objects`; they are copied into
        // strings only after sorting.
        const std::string_view text = path;
        // Without trailing digits the stem is the whole path and the number is empty.
        const std::string_view stem = text.substr(0, text.find_last_not_of("0123456789") + 1);
        std::string_view number = text.substr(stem.size());
        // For a number of zeros only, the search gives npos and min cuts it to the full length:
        // hci0 gets an empty number of length 0 and sorts before hci1.
        number.remove_prefix(std::min(number.find_first_not_of('0'), number.size()));
        // Negated because false sorts before true. Lengths 1 and 2 put hci2 before hci10, and
        // comparing digits as text means no number can overflow. The full path settles ties such
        // as hci1 and hci01.
        keys.emplace_back(!powered, stem, number.size(), number, text);
    }
    std::ranges::sort(keys);
    std::vector<std::string> paths;
    for (const auto& key : keys) paths.emplace_back(std::get<4>(key));
    return paths;
}

std::optional<BleAddress> address_of(const PropertyMap& device) {
    const auto text = property<std::string>(device, "Address");
    return text ? BleAddress::parse(*text) : std::nullopt;
}

// Reverses the leaf that BluezAdapter::peripheral builds. Only the last path segment is looked at,
// so an object below a device gives nullopt.
std::optional<BleAddress> address_from_path(std::string_view path) {
    const auto slash = path.rfind('/');
    std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!leaf.starts_with("dev_")) return std::nullopt;
    std::string text(leaf.substr(4));
    std::replace(text.begin(), text.end(), '_', ':');
    return BleAddress::parse(text);
}

std::vector<DeviceEntry> devices_of(const ManagedObjects& objects, std::string_view adapter_path) {
    std::vector<DeviceEntry> devices;
    for (const auto& [path, interfaces] : objects) {
        const auto device = interfaces.find(device_interface);
        if (device == interfaces.end() || !is_below(path, adapter_path)) continue;
        if (auto address = address_of(device->second)) devices.push_back({path, *address});
    }
    return devices;
}

AdvertisedProperties advertised_properties_of(const PropertyMap& device) {
    AdvertisedProperties advertised;
    advertised.local_name = property<std::string>(device, "Name");
    for (const auto& text : property<std::vector<std::string>>(device, "UUIDs").value_or(std::vector<std::string>{})) {
        // An unreadable UUID is left out and the rest are kept.
        if (auto uuid = BleUuid::parse(text)) advertised.service_uuids.push_back(*uuid);
    }
    advertised.class_of_device = property<std::uint32_t>(device, "Class");
    // The types must match BlueZ's exactly, signed 16-bit here and unsigned 32-bit for Class; with
    // any other type, property would report the value as absent.
    advertised.rssi = property<std::int16_t>(device, "RSSI");
    return advertised;
}

std::vector<BleCharacteristic> characteristics_of(const ManagedObjects& objects, std::string_view device_path) {
    std::vector<BleCharacteristic> found;
    for (const auto& [path, interfaces] : objects) {
        const auto characteristic = interfaces.find(gatt_characteristic_interface);
        if (characteristic == interfaces.end() || !is_below(path, device_path)) continue;
        const auto& properties = characteristic->second;
        const auto uuid = property<std::string>(properties, "UUID").and_then(BleUuid::parse);
        const auto service_path = property<sdbus::ObjectPath>(properties, "Service");
        if (!uuid || !service_path) continue;
        // The characteristic holds only its service's object path, so the service UUID is looked
        // up in the same tree.
        const auto service = objects.find(*service_path);
        if (service == objects.end()) continue;
        const auto service_interface = service->second.find(gatt_service_interface);
        if (service_interface == service->second.end()) continue;
        const auto service_uuid = property<std::string>(service_interface->second, "UUID").and_then(BleUuid::parse);
        if (!service_uuid) continue;
        const auto flags = property<std::vector<std::string>>(properties, "Flags").value_or(std::vector<std::string>{});
        // Only the notify flag counts; a characteristic that offers just indicate gets false.
        const bool can_notify = std::ranges::find(flags, "notify") != flags.end();
        found.push_back(BleCharacteristic{*uuid, *service_uuid, can_notify, path});
    }
    return found;
}

}  // namespace brindmoor::adapters::bluez
