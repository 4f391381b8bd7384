/*
 * Registers the listed command areas one after another on a single dispatcher; only sharing also
 * receives the services. A body that does not match its table row throws std::logic_error out of
 * this call, and the areas after it stay unregistered.
 */
#include "app/commands/install_commands.hpp"

#include "app/commands/command_areas.hpp"

namespace brindmoor::app::commands {

void install_commands(Dispatcher& dispatcher, const CommandServices& services) {
    add_amp_commands(dispatcher);
    add_snapshot_commands(dispatcher);
    add_library_commands(dispatcher);
    add_category_commands(dispatcher);
    add_backup_commands(dispatcher);
    add_log_commands(dispatcher);
    add_sharing_commands(dispatcher, services);
    add_account_commands(dispatcher);
    add_toneharbor_commands(dispatcher);
    add_tonevault_commands(dispatcher);
}

}  // namespace brindmoor::app::commands
