#pragma once

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "adapters/ble/ble_central.hpp"
#include "adapters/ble/durud_ble_transport.hpp"

namespace brindmoor::adapters {

// Handles the adapter's central events one at a time, in order, each to its end
// (a GATT set-up included), until the platform ends the stream.
boost::asio::awaitable<void> central_event_loop(std::unique_ptr<CentralEventStream> events,
                                                std::shared_ptr<DurudBleTransport> transport);

}  // namespace brindmoor::adapters
