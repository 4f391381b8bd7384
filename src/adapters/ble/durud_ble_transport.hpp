#pragma once

// DurudBleTransport: the amp transport over a Bluetooth LE central. It recognises
// Durud amps among the peripherals it sees, connects one, sets up its GATT
// service, writes blocks in paced pieces and hands notifications back as events.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "adapters/ble/ble_central.hpp"
#include "adapters/ble/ble_log.hpp"
#include "adapters/ble/durud_ble_state.hpp"
#include "durud/transport.hpp"
#include "runtime/async_mutex.hpp"
#include "runtime/timer.hpp"

namespace brindmoor::adapters {

class DurudBleTransport final : public durud::AmpTransport {
public:
    // `timers` (also the clock) must outlive the transport.
    DurudBleTransport(std::shared_ptr<BleAdapter> adapter, runtime::TimerService& timers,
                      std::chrono::milliseconds write_delay, BleLogSink log);

    boost::asio::awaitable<durud::TransportResult> start_scan() override;
    boost::asio::awaitable<void> stop_scan() override;
    boost::asio::awaitable<durud::TransportResult> connect(std::string id) override;
    boost::asio::awaitable<std::expected<bool, std::string>> connect_saved(std::string id) override;
    boost::asio::awaitable<void> disconnect() override;
    boost::asio::awaitable<durud::TransportResult> write(std::span<const std::uint8_t> bytes) override;
    durud::TransportEventReceiver subscribe() override;

    // Looks at one peripheral: logs it, caches it when it is a Durud amp and, while
    // scanning, announces it as Discovered.
    boost::asio::awaitable<void> inspect_peripheral(BleAddress address);

    // Asks the platform to connect the cached peripheral with this id (or attaches
    // to a link the platform already has).
    boost::asio::awaitable<durud::TransportResult> begin_connect(std::string id);

    // Turns a platform connection into a usable amp link; reports Ready or Error.
    // Single-flight: a call while a set-up runs or a link exists only logs.
    boost::asio::awaitable<void> finish_connection(std::string id);

    // Handlers of the central event loop, one per kind of central event.
    boost::asio::awaitable<void> on_device_connected(BleAddress address);
    void on_device_disconnected(BleAddress address);
    void on_device_removed(BleAddress address);
    void on_radio_state(RadioState state);

    // Reads the adapter's radio state and reports it once, so listeners learn the
    // real state instead of keeping the one assumed at start-up.
    boost::asio::awaitable<void> report_radio_state();

    // The shared state, for inspection.
    SharedBleState& state() { return *state_; }

private:
    struct Characteristics;
    boost::asio::awaitable<std::expected<Characteristics, std::string>> resolve_characteristics(
        BlePeripheral& peripheral, runtime::TimePoint start, runtime::TimePoint deadline);
    boost::asio::awaitable<durud::TransportResult> subscribe_notify(BlePeripheral& peripheral,
                                                                     const BleCharacteristic& notify,
                                                                     runtime::TimePoint start,
                                                                     runtime::TimePoint deadline);
    boost::asio::awaitable<void> subscribe_x_notify(BlePeripheral& peripheral);
    boost::asio::awaitable<void> tear_down_other_link(const std::string& id);
    boost::asio::awaitable<durud::TransportResult> wire_link(const std::string& id,
                                                              std::shared_ptr<BlePeripheral> peripheral);
    void send(durud::TransportEvent event);
    std::int64_t elapsed_ms(runtime::TimePoint since) const;

    std::shared_ptr<BleAdapter> adapter_;
    runtime::TimerService& timers_;
    std::chrono::milliseconds write_delay_;
    BleLogSink log_;
    durud::TransportEventSender events_;
    std::shared_ptr<SharedBleState> state_;
    runtime::AsyncMutex write_lock_;
};

}  // namespace brindmoor::adapters
