#include "adapters/ble/ble_bring_up.hpp"

#include "adapters/ble/central_event_loop.hpp"
#include "adapters/ble/write_delay.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::adapters {

BleBringUpConfig default_bring_up_config(std::function<std::shared_ptr<BleCentral>()> open_central) {
    return BleBringUpConfig{
        .open_central = std::move(open_central),
        .write_delay = write_delay_from_environment,
        .ble_log = [](std::string_view line) { diag::ble_log(line); },
        .durud_log = [](std::string_view line) { diag::diag_log("durud", line, true); },
    };
}

boost::asio::awaitable<std::expected<BleBringUpAttempt, std::string>> bring_up_attempt(
    const BleBringUpConfig& config, runtime::TimerService& timers) {
    auto central = config.open_central();
    auto adapters = co_await central->adapters();
    if (!adapters) co_return std::unexpected("bluetooth adapters: " + adapters.error());
    if (adapters->empty()) co_return std::unexpected(std::string("no bluetooth adapter"));
    auto adapter = adapters->front();
    auto transport = std::make_shared<DurudBleTransport>(adapter, timers, config.write_delay(), config.ble_log);
    auto events = co_await adapter->events();
    if (!events) co_return std::unexpected("adapter events: " + events.error());
    co_return BleBringUpAttempt{std::move(transport), std::move(*events)};
}

boost::asio::awaitable<void> ble_bring_up(std::shared_ptr<LazyTransport> placeholder, BleBringUpConfig config,
                                          runtime::TimerService& timers) {
    for (;;) {
        auto attempt = co_await bring_up_attempt(config, timers);
        if (!attempt) {
            config.durud_log("BLE transport unavailable; retrying: " + attempt.error());
            co_await runtime::sleep_for(timers, bring_up_retry_pause);
            continue;
        }
        co_await placeholder->attach(attempt->transport);
        // The session assumed "powered off" at start-up; tell it how the adapter really is.
        co_await attempt->transport->report_radio_state();
        // Run here rather than detached: the stream is read only after attach has
        // subscribed, so no early event is lost, and its end is noticed.
        co_await central_event_loop(std::move(attempt->central_events), attempt->transport);
        // The adapter is gone (unplugged, bluetoothd restarted): answer as without one
        // until an adapter answers again, and tell the session so.
        placeholder->detach();
        placeholder->announce(durud::TransportEvent::AdapterStateChanged{durud::AdapterState::PoweredOff});
        config.durud_log("Bluetooth central event stream ended; bringing Bluetooth up again");
    }
}

}  // namespace brindmoor::adapters
