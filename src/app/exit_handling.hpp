#pragma once

#include "shell/state_registry.hpp"

namespace brindmoor::app {

// At an exit request: tells the amp session, when one is registered as
// `durud`, to disconnect. Never waits; a session that has ended drops it.
void disconnect_amp_on_exit(const shell::StateRegistry& state);

}  // namespace brindmoor::app
