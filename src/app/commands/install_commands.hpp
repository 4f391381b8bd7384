#pragma once

#include "app/commands/command_services.hpp"
#include "app/commands/dispatcher.hpp"

namespace brindmoor::app::commands {

// Registers the body of every command area on the dispatcher's registry.
void install_commands(Dispatcher& dispatcher, const CommandServices& services);

}  // namespace brindmoor::app::commands
