/*
 * Turns BlueZ's D-Bus signals into two streams that coroutines can await. Opening one looks up who
 * owns org.bluez, creates a queue, and has the bus thread install match handlers that share a feed
 * holding the queue's sender. The handlers filter and decode signals and push items; the stream
 * object holds the receiver and hands the items out one by one. A stream's key ties it to its
 * match slots, which a posted job erases when the stream is destroyed. The central handlers also
 * use the bus's map of device paths to addresses.
 */
#include "adapters/ble/bluez/bluez_streams.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "adapters/ble/bluez/bluez_objects.hpp"
#include "runtime/unbounded_queue.hpp"

namespace brindmoor::adapters::bluez {
namespace {

// Properties whose change means the device advertised again.
const char* const advertising_properties[] = {"RSSI", "Name", "UUIDs", "Class", "ManufacturerData", "ServiceData"};

// An empty optional in the queue marks the end of the stream. It waits behind the items already
// pushed, so the reader still gets those first.
template <typename Item>
using ItemQueue = runtime::UnboundedQueue<std::optional<Item>>;

// The bus-thread side of a stream: where items go and whether it has ended.
template <typename Item>
struct Feed {
    typename ItemQueue<Item>::Sender sender;
    std::string owner;  // the unique name of org.bluez when the stream opened
    // Only the match handlers touch this, all on the bus thread, so it needs no lock.
    bool ended = false;

    // Items that come after the end are dropped, so nothing follows the end marker in the queue.
    void push(Item item) {
        if (!ended) (void)sender.send(std::move(item));
    }
    // More than one handler can end the same feed, for instance when the adapter is removed and
    // bluetoothd then exits; only the first call queues a marker.
    void end() {
        if (!ended) (void)sender.send(std::nullopt);
        ended = true;
    }
    // A signal carries its sender's unique name, such as ":1.5", and not "org.bluez", so the
    // comparison needs the unique name too. It is also false after the end, which lets handlers
    // return before they decode anything.
    bool from_bluez(const sdbus::Message& message) const { return !ended && message.getSender() == owner; }
};

template <typename Item, typename Interface>
class SignalStream final : public Interface {
public:
    SignalStream(std::shared_ptr<BusThread> bus, std::uint64_t key, typename ItemQueue<Item>::Receiver receiver)
        : bus_(std::move(bus)), key_(key), receiver_(std::move(receiver)) {}

    ~SignalStream() override {
        // The slots belong to the bus thread, so erasing them is posted rather than done here. The
        // job copies the key because the stream may be gone when it runs. If the bus thread has
        // already stopped, the job is dropped and the slots go with the bus.
        bus_->post([key = key_](Bus& on_bus) { on_bus.matches.erase(key); });
    }

    boost::asio::awaitable<std::optional<Item>> next() override {
        if (ended_) co_return std::nullopt;
        auto item = co_await receiver_.receive();
        // The outer optional is empty when the queue has nothing more to give, the inner one when
        // the end marker arrives. Either way ended_ is set, so later calls return at once instead
        // of waiting on the queue again.
        if (!item || !*item) {
            ended_ = true;
            co_return std::nullopt;
        }
        co_return std::move(**item);
    }

private:
    std::shared_ptr<BusThread> bus_;
    std::uint64_t key_;
    typename ItemQueue<Item>::Receiver receiver_;
    bool ended_ = false;
};

// Asks the bus daemon for the unique name behind org.bluez. When nobody owns the name the daemon
// answers with an error, so a stream cannot open while bluetoothd is not running.
boost::asio::awaitable<BusResult<std::string>> bluez_owner(BusThread& bus) {
    auto reply = co_await call_method<std::string>(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "GetNameOwner", query_timeout,
                                                   bluez_service);
    if (!reply) co_return std::unexpected(reply.error());
    co_return std::get<0>(std::move(*reply));
}

// path_namespace matches the path itself as well as everything below it, so handlers must still
// check which object a signal came from.
std::string properties_changed_below(const std::string& path) {
    return "type='signal',interface='" + properties_interface +
           "',member='PropertiesChanged',path_namespace='" + path + "'";
}

// No member is named, so one match brings both InterfacesAdded and InterfacesRemoved. The signals
// come from the root object, and the object they concern is in the message body.
const std::string object_manager_signals = "type='signal',interface='" + object_manager_interface + "',path='/'";
const std::string bluez_owner_changes =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.bluez'";

// Opens a stream: finds org.bluez's owner, then installs the matches that
// `install` builds around the feed, all on the bus thread.
template <typename Item, typename Interface, typename Install>
boost::asio::awaitable<BusResult<std::unique_ptr<Interface>>> open_stream(std::shared_ptr<BusThread> bus,
                                                                          Install install) {
    auto owner = co_await bluez_owner(*bus);
    if (!owner) co_return std::unexpected(owner.error());
    auto [sender, receiver] = ItemQueue<Item>::create();
    // The handlers share ownership of the feed, so it lives as long as their slots do.
    auto feed = std::make_shared<Feed<Item>>(Feed<Item>{std::move(sender), *owner});
    const std::uint64_t key = bus->next_key();
    std::function<void(Bus&, std::function<void(BusResult<std::monostate>)>)> job =
        [feed, key, install](Bus& on_bus, std::function<void(BusResult<std::monostate>)> done) {
            // If this throws, the slots built so far are released and nothing is stored under the
            // key; ask turns an sdbus error into the result.
            std::vector<sdbus::Slot> slots = install(on_bus, feed);
            on_bus.matches[key] = std::move(slots);
            done(std::monostate{});
        };
    auto reply = bus->ask<std::monostate>(std::move(job));
    auto installed = co_await std::move(reply);
    if (!installed) co_return std::unexpected(installed.error());
    co_return std::make_unique<SignalStream<Item, Interface>>(std::move(bus), key, std::move(receiver));
}

template <typename Item>
sdbus::Slot end_when_bluez_leaves(sdbus::IConnection& connection, std::shared_ptr<Feed<Item>> feed) {
    return connection.addMatch(bluez_owner_changes, [feed](sdbus::Message& message) {
        std::string name, old_owner, new_owner;
        message >> name >> old_owner >> new_owner;
        // A new owner is empty when the name is released. On a restart from ":1.5" to ":1.9" the
        // stream ends as well, since its feed accepts only ":1.5"; the reader has to open a new
        // one.
        if (name == bluez_service && new_owner != feed->owner) feed->end();
    });
}

}  // namespace

boost::asio::awaitable<BusResult<std::unique_ptr<CentralEventStream>>> open_central_events(
    std::shared_ptr<BusThread> bus, std::string adapter_path) {
    auto install = [adapter_path](Bus& bus, std::shared_ptr<Feed<CentralEvent>> feed) {
        // The handlers run on the bus thread, and the bus outlives its match slots.
        Bus* on_bus = &bus;
        // Property changes name only the object path. The address recorded for that path is
        // preferred, and the one spelled in the path is the fallback when none was recorded.
        auto address_at = [on_bus](const std::string& path) -> std::optional<BleAddress> {
            const auto& addresses = on_bus->device_addresses;
            if (const auto known = addresses.find(path); known != addresses.end()) return known->second;
            return address_from_path(path);
        };
        sdbus::IConnection& connection = bus.connection();
        std::vector<sdbus::Slot> slots;
        // Everything is captured by copy, because install has returned by the time a signal
        // arrives and its locals are gone.
        slots.push_back(connection.addMatch(object_manager_signals, [=](sdbus::Message& message) {
            if (!feed->from_bluez(message)) return;
            sdbus::ObjectPath path;
            if (message.getMemberName() == "InterfacesAdded") {
                InterfaceMap interfaces;
                message >> path >> interfaces;
                const auto device = interfaces.find(device_interface);
                // Other objects, such as GATT services, are announced by the same signal, so only
                // those with a device interface below this adapter count.
                if (device == interfaces.end() || !is_below(path, adapter_path)) return;
                const auto address = address_of(device->second).or_else([&] { return address_from_path(path); });
                if (!address) return;
                on_bus->device_addresses[path] = *address;
                feed->push(CentralEvent{CentralEvent::Discovered{*address}});
            } else if (message.getMemberName() == "InterfacesRemoved") {
                std::vector<std::string> interfaces;
                message >> path >> interfaces;
                // Losing the adapter ends the whole stream, without a Removed event for each of
                // its devices.
                if (path == adapter_path && std::ranges::find(interfaces, adapter_interface) != interfaces.end()) {
                    feed->end();
                } else if (is_below(path, adapter_path) &&
                           std::ranges::find(interfaces, device_interface) != interfaces.end()) {
                    // Looked up before forget_object, which erases the recorded address.
                    const auto address = address_at(path);
                    on_bus->forget_object(path);
                    if (address) feed->push(CentralEvent{CentralEvent::Removed{*address}});
                }
            }
        }));
        slots.push_back(connection.addMatch(properties_changed_below(adapter_path), [=](sdbus::Message& message) {
            if (!feed->from_bluez(message)) return;
            std::string interface;
            PropertyMap changed;
            message >> interface >> changed;
            const std::string path = message.getPath();
            if (interface == adapter_interface && path == adapter_path) {
                // The signal lists only what changed, so an update without Powered sends no event.
                if (const auto powered = property<bool>(changed, "Powered")) {
                    feed->push(CentralEvent{CentralEvent::RadioStateChanged{*powered ? RadioState::PoweredOn
                                                                                      : RadioState::PoweredOff}});
                }
                return;
            }
            if (interface != device_interface) return;
            const auto address = address_at(path);
            if (!address) return;
            // One signal gives at most one Readvertised: if RSSI and ManufacturerData change
            // together, the loop stops at RSSI.
            for (const char* name : advertising_properties) {
                if (changed.contains(name)) {
                    feed->push(CentralEvent{CentralEvent::Readvertised{*address}});
                    break;
                }
            }
            // Checked apart from the advertising properties, so a signal that changes both RSSI
            // and Connected gives Readvertised first and then the connection event.
            if (const auto connected = property<bool>(changed, "Connected")) {
                if (*connected) {
                    feed->push(CentralEvent{CentralEvent::Connected{*address}});
                } else {
                    feed->push(CentralEvent{CentralEvent::Disconnected{*address}});
                }
            }
        }));
        slots.push_back(end_when_bluez_leaves(connection, feed));
        return slots;
    };
    co_return co_await open_stream<CentralEvent, CentralEventStream>(std::move(bus), install);
}

boost::asio::awaitable<BusResult<std::unique_ptr<BleNotificationStream>>> open_notifications(
    std::shared_ptr<BusThread> bus, std::string device_path) {
    auto objects = co_await managed_objects(*bus);
    if (!objects) co_return std::unexpected(objects.error());
    // A value change names only the characteristic's path, so the UUIDs are collected here, before
    // the matches are installed.
    std::map<std::string, BleUuid> uuids;
    for (const auto& characteristic : characteristics_of(*objects, device_path)) {
        uuids.emplace(characteristic.handle, characteristic.uuid);
    }
    auto install = [device_path, uuids](Bus& bus, std::shared_ptr<Feed<BleNotification>> feed) {
        sdbus::IConnection& connection = bus.connection();
        std::vector<sdbus::Slot> slots;
        slots.push_back(connection.addMatch(properties_changed_below(device_path), [=](sdbus::Message& message) {
            if (!feed->from_bluez(message)) return;
            std::string interface;
            PropertyMap changed;
            message >> interface >> changed;
            const std::string path = message.getPath();
            if (interface == device_interface && path == device_path) {
                // An empty optional does not equal false, so a change that leaves Connected out
                // keeps the stream open.
                if (property<bool>(changed, "Connected") == false) feed->end();
                return;
            }
            if (interface != gatt_characteristic_interface) return;
            const auto uuid = uuids.find(path);
            const auto value = property<std::vector<std::uint8_t>>(changed, "Value");
            // A change on a path outside the collected map, or one without a Value, is ignored.
            if (uuid != uuids.end() && value) feed->push(BleNotification{uuid->second, *value});
        }));
        slots.push_back(connection.addMatch(object_manager_signals, [=](sdbus::Message& message) {
            if (!feed->from_bluez(message) || message.getMemberName() != "InterfacesRemoved") return;
            sdbus::ObjectPath path;
            std::vector<std::string> interfaces;
            message >> path >> interfaces;
            // The second test catches the removal of an object above the device: removing
            // /org/bluez/hci0 ends the stream of a device below it.
            if (path == device_path || is_below(device_path, path)) feed->end();
        }));
        slots.push_back(end_when_bluez_leaves(connection, feed));
        return slots;
    };
    co_return co_await open_stream<BleNotification, BleNotificationStream>(std::move(bus), install);
}

}  // namespace brindmoor::adapters::bluez
