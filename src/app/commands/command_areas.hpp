#pragma once

// The command areas, one file each; install_commands registers them all.

#include <string>
#include <string_view>

#include "app/commands/command_services.hpp"
#include "app/commands/dispatcher.hpp"

namespace brindmoor::app::commands {

void add_amp_commands(Dispatcher& dispatcher);
void add_snapshot_commands(Dispatcher& dispatcher);
void add_library_commands(Dispatcher& dispatcher);
void add_category_commands(Dispatcher& dispatcher);
void add_backup_commands(Dispatcher& dispatcher);
void add_log_commands(Dispatcher& dispatcher);
void add_sharing_commands(Dispatcher& dispatcher, const CommandServices& services);
void add_account_commands(Dispatcher& dispatcher);
void add_toneharbor_commands(Dispatcher& dispatcher);
void add_tonevault_commands(Dispatcher& dispatcher);

// The component of a ui_log line: "ui:" and the page's tag, at most 64 bytes of it.
std::string ui_log_component(std::string_view tag);

}  // namespace brindmoor::app::commands
