#pragma once

#include "app/commands/dispatcher.hpp"

namespace brindmoor::app::commands {

// Registers the body of every command area on the dispatcher's registry.
void install_commands(Dispatcher& dispatcher);

}  // namespace brindmoor::app::commands
