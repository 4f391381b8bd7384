/*
 * Starts the amp session at once on a placeholder transport and leaves the opening of Bluetooth to
 * a spawned task. The placeholder is shared by the session and that task, which is how the real
 * transport reaches a session already running.
 */
#include "app/amp_start_up.hpp"

#include "adapters/ble/ble_bring_up.hpp"
#include "adapters/ble/bluez/bluez_central.hpp"
#include "adapters/ble/lazy_transport.hpp"
#include "adapters/system/uuid_generator.hpp"
#include "core/saved_amp_store.hpp"
#include "durud/diag/diag.hpp"
#include "durud/session/start_session.hpp"
#include "runtime/spawn.hpp"

namespace brindmoor::app {

CentralOpener bluez_central_opener(runtime::Runtime& runtime) {
    // Holds the runtime by reference, so the opener must not be called after the runtime is gone.
    return [&runtime] {
        auto bus = adapters::bluez::BusThread::open_system_bus();
        // Registered while `bus` still points at the thread; the next statement moves it away.
        runtime.close_on_shutdown(bus);
        return adapters::bluez::open_bluez_central(std::move(bus),
                                                   [](std::string_view line) { diag::ble_log(line); });
    };
}

durud::SessionHandle start_amp_session(runtime::Runtime& runtime,
                                       std::shared_ptr<core::Preferences> preferences,
                                       CentralOpener open_central) {
    // Created outside the ports because it is needed again after they are moved into the session.
    auto placeholder =
        std::make_shared<adapters::LazyTransport>([](std::string_view line) { diag::ble_log(line); });
    durud::SessionPorts ports;
    ports.transport = placeholder;
    ports.saved_amps = std::make_shared<core::SavedAmpStore>(std::move(preferences));
    // The runtime outlives every task it runs, the session's included.
    ports.timers = std::shared_ptr<runtime::TimerService>(std::shared_ptr<void>(), &runtime.timers());
    ports.ids = std::make_shared<adapters::UuidGenerator>();
    durud::SessionHandle session = durud::start_durud_session(runtime.executor(), std::move(ports));

    // Announced before the bring-up task is spawned, so the powered-off state comes ahead of
    // anything that task reports.
    placeholder->announce(durud::TransportEvent::AdapterStateChanged{durud::AdapterState::PoweredOff});
    runtime::spawn(
        runtime.executor(), "ble_bring_up",
        [placeholder, config = adapters::default_bring_up_config(std::move(open_central)),
         &timers = runtime.timers()]() { return adapters::ble_bring_up(placeholder, config, timers); });
    return session;
}

}  // namespace brindmoor::app
