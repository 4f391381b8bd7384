#pragma once

// Bringing Bluetooth up: keep trying every 2 s until an adapter answers, then build
// the real transport and attach it to the placeholder. When the adapter's event
// stream ends later (adapter unplugged, bluetoothd restarting), the transport is
// detached, the adapter reported off and the same happens again, so the placeholder
// never stays on a transport that has gone deaf.

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "adapters/ble/ble_central.hpp"
#include "adapters/ble/ble_log.hpp"
#include "adapters/ble/durud_ble_transport.hpp"
#include "adapters/ble/lazy_transport.hpp"
#include "runtime/timer.hpp"

namespace brindmoor::adapters {

inline constexpr auto bring_up_retry_pause = std::chrono::seconds(2);

struct BleBringUpConfig {
    // Opens the platform's central; called anew for every attempt.
    std::function<std::shared_ptr<BleCentral>()> open_central;
    // The pause between write pieces, read when a transport is built.
    std::function<std::chrono::milliseconds()> write_delay;
    BleLogSink ble_log;    // the transport's lines ("ble")
    BleLogSink durud_log;  // the bring-up's own lines ("durud", always echoed)
};

// The program's configuration: BRINDMOOR_BLE_WRITE_DELAY_MS and the diagnostic log.
BleBringUpConfig default_bring_up_config(std::function<std::shared_ptr<BleCentral>()> open_central);

struct BleBringUpAttempt {
    std::shared_ptr<DurudBleTransport> transport;
    std::unique_ptr<CentralEventStream> central_events;
};

// One attempt: the first adapter of a new central, a transport on it and its event
// stream; or "bluetooth adapters: …", "no bluetooth adapter", "adapter events: …".
boost::asio::awaitable<std::expected<BleBringUpAttempt, std::string>> bring_up_attempt(
    const BleBringUpConfig& config, runtime::TimerService& timers);

// The bring-up task. It runs for the life of the program: attempts until one
// succeeds, attaches the transport, reports the adapter's actual radio state, runs
// the central event loop and, when that stream ends, detaches and starts over.
boost::asio::awaitable<void> ble_bring_up(std::shared_ptr<LazyTransport> placeholder, BleBringUpConfig config,
                                          runtime::TimerService& timers);

}  // namespace brindmoor::adapters
