#pragma once

// The set-up step: runs once on the main thread when the application is ready.

#include <expected>
#include <string>

#include "shell/desktop_app.hpp"

namespace brindmoor::app {

// Creates the main window, opens the diagnostic log file and registers the
// state objects. Answers the error of the main window's creation.
std::expected<void, std::string> setup(shell::DesktopApp& app);

// Shell run events: an exit request tells the amp session to disconnect.
void on_run_event(shell::DesktopApp& app, shell::RunEvent event);

}  // namespace brindmoor::app
