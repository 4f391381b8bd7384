#pragma once

// What the program is, built before the shell: configuration and permission gate.

#include "shell/app_config.hpp"
#include "shell/permissions.hpp"

namespace brindmoor::app {

struct AppContext {
    shell::AppConfig config;
    shell::PermissionGate gate;
};

AppContext build_app_context();

// Runs build_app_context on a thread with an 8 MiB stack and waits for it.
// Stops the program when that thread cannot be created.
AppContext build_app_context_on_large_stack();

}  // namespace brindmoor::app
