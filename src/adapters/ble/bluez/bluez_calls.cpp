/*
 * Asks BlueZ for its whole object tree or for a single property, each through call_bluez under
 * query_timeout. A reply arrives as a one-element tuple whose value is moved out, and a bus error
 * goes to the caller unchanged.
 */
#include "adapters/ble/bluez/bluez_calls.hpp"

namespace brindmoor::adapters::bluez {

boost::asio::awaitable<BusResult<ManagedObjects>> managed_objects(BusThread& bus) {
    // BlueZ's object manager sits at the root path, so one call covers adapters, devices and
    // characteristics.
    auto reply = co_await call_bluez<ManagedObjects>(bus, "/", object_manager_interface, "GetManagedObjects",
                                                     query_timeout);
    if (!reply) co_return std::unexpected(reply.error());
    co_return std::get<0>(std::move(*reply));
}

boost::asio::awaitable<BusResult<sdbus::Variant>> bluez_property(BusThread& bus, std::string path,
                                                                 std::string interface, std::string name) {
    auto reply = co_await call_bluez<sdbus::Variant>(bus, std::move(path), properties_interface, "Get",
                                                     query_timeout, std::move(interface), std::move(name));
    if (!reply) co_return std::unexpected(reply.error());
    co_return std::get<0>(std::move(*reply));
}

}  // namespace brindmoor::adapters::bluez
