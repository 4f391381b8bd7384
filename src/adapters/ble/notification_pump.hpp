#pragma once

// One task per link: forwards the amp's notifications as events and reports the
// end of the link once.

#include <cstdint>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "adapters/ble/ble_central.hpp"
#include "adapters/ble/ble_log.hpp"
#include "adapters/ble/durud_ble_state.hpp"
#include "durud/transport.hpp"

namespace brindmoor::adapters {

// Reads `stream` until it ends. FFC2 notifications become Notification events;
// others are logged and dropped. When the stream ends and the link of
// `generation` is still the current one, the link is torn down in the state and
// one Disconnected is sent (unexpected unless a disconnect was asked for).
boost::asio::awaitable<void> notification_pump(std::unique_ptr<BleNotificationStream> stream,
                                               durud::TransportEventSender events,
                                               std::shared_ptr<SharedBleState> state, std::uint64_t generation,
                                               BleLogSink log);

}  // namespace brindmoor::adapters
