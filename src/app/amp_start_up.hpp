#pragma once

// The amp session from the program's first moment: it starts on the placeholder
// transport, which is told the adapter is powered off, and a background task
// brings Bluetooth up and hands the real transport to the placeholder.

#include <functional>
#include <memory>

#include "adapters/ble/ble_central.hpp"
#include "core/preferences.hpp"
#include "durud/session/session_handle.hpp"
#include "runtime/runtime.hpp"

namespace brindmoor::app {

// Opens the platform's Bluetooth LE central: BlueZ on the system bus, whose thread
// `runtime` closes when it shuts down.
using CentralOpener = std::function<std::shared_ptr<adapters::BleCentral>()>;
CentralOpener bluez_central_opener(runtime::Runtime& runtime);

// Never waits and cannot fail; the returned handle is the state object `durud`.
durud::SessionHandle start_amp_session(runtime::Runtime& runtime,
                                       std::shared_ptr<core::Preferences> preferences,
                                       CentralOpener open_central);

}  // namespace brindmoor::app
