#pragma once

// Calls to org.bluez (and the bus itself) from coroutines, each with an explicit
// time-out, answered on the bus thread and awaited without blocking.

#include <chrono>
#include <map>
#include <string>
#include <tuple>

#include "adapters/ble/bluez/bus_thread.hpp"

namespace brindmoor::adapters::bluez {

inline const std::string bluez_service = "org.bluez";
inline const std::string adapter_interface = "org.bluez.Adapter1";
inline const std::string device_interface = "org.bluez.Device1";
inline const std::string gatt_service_interface = "org.bluez.GattService1";
inline const std::string gatt_characteristic_interface = "org.bluez.GattCharacteristic1";
inline const std::string properties_interface = "org.freedesktop.DBus.Properties";
inline const std::string object_manager_interface = "org.freedesktop.DBus.ObjectManager";

// Time-outs of the calls: quick questions, link changes, and the connect itself
// (bluetoothd gives up on an LE connection well within it).
inline constexpr auto query_timeout = std::chrono::seconds(5);
inline constexpr auto link_timeout = std::chrono::seconds(10);
inline constexpr auto connect_timeout = std::chrono::seconds(45);

using PropertyMap = std::map<std::string, sdbus::Variant>;
using InterfaceMap = std::map<std::string, PropertyMap>;
using ManagedObjects = std::map<sdbus::ObjectPath, InterfaceMap>;

// Calls `method` of `interface` on the object at `path` of `service` and yields its
// results as a tuple (empty for a method without results).
template <typename... Out, typename... In>
boost::asio::awaitable<BusResult<std::tuple<Out...>>> call_method(BusThread& bus, std::string service,
                                                                  std::string path, std::string interface,
                                                                  std::string method,
                                                                  std::chrono::microseconds timeout, In... in) {
    std::function<void(Bus&, std::function<void(BusResult<std::tuple<Out...>>)>)> job =
        [=](Bus& on_bus, std::function<void(BusResult<std::tuple<Out...>>)> done) {
            auto invoker = on_bus.proxy(service, path).callMethodAsync(method);
            invoker.onInterface(interface).withTimeout(timeout);
            if constexpr (sizeof...(In) > 0) invoker.withArguments(in...);
            invoker.uponReplyInvoke([done](const sdbus::Error* error, Out... out) {
                if (error) {
                    done(std::unexpected(error_text(*error)));
                } else {
                    done(std::tuple<Out...>(std::move(out)...));
                }
            });
        };
    auto reply = bus.ask<std::tuple<Out...>>(std::move(job));
    co_return co_await std::move(reply);
}

// Calls a method of an org.bluez object.
template <typename... Out, typename... In>
boost::asio::awaitable<BusResult<std::tuple<Out...>>> call_bluez(BusThread& bus, std::string path,
                                                                 std::string interface, std::string method,
                                                                 std::chrono::microseconds timeout, In... in) {
    auto reply = call_method<Out...>(bus, bluez_service, std::move(path), std::move(interface), std::move(method),
                                     timeout, std::move(in)...);
    co_return co_await std::move(reply);
}

// Every object org.bluez exports, with its interfaces and their properties.
boost::asio::awaitable<BusResult<ManagedObjects>> managed_objects(BusThread& bus);

// One property of an org.bluez object.
boost::asio::awaitable<BusResult<sdbus::Variant>> bluez_property(BusThread& bus, std::string path,
                                                                 std::string interface, std::string name);

}  // namespace brindmoor::adapters::bluez
