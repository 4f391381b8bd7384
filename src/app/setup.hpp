#pragma once

// The set-up step: runs once on the main thread when the application is ready.

#include <expected>
#include <string>

#include "app/amp_exit.hpp"
#include "app/amp_start_up.hpp"
#include "core/service_token_provider.hpp"
#include "runtime/runtime.hpp"
#include "shell/desktop_app.hpp"

namespace brindmoor::app {

// What set-up builds on besides the application: the runtime its tasks run on,
// the exit's wait for the amp, and the Bluetooth central the amp is reached by.
struct SetupContext {
    runtime::Runtime& runtime;
    AmpExit& amp_exit;
    CentralOpener open_central = bluez_central_opener(runtime);
    // Wired to the Parrow Gate sign-in once the account controller exists.
    std::shared_ptr<core::ServiceTokenProvider> service_tokens = std::make_shared<core::ServiceTokenProvider>();
};

// Creates the main window, opens the diagnostic log file, the data folder, the
// preferences, the tone assistant and the library, starts the amp session and the
// forwarders, and registers the state objects (`durud` last). Answers the error of the
// main window's creation.
std::expected<void, std::string> setup(shell::DesktopApp& app, SetupContext& context);

// Shell run events: an exit request tells the amp session to disconnect.
void on_run_event(shell::DesktopApp& app, shell::RunEvent event);

}  // namespace brindmoor::app
