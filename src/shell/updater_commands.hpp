#pragma once

// The updater plug-in's commands: "plugin:updater|check" answers the update
// the release channel offers (version, current version, notes, date; never
// its address) or null; "plugin:updater|download_and_install" takes no
// argument and installs what the last check found. Both run on the runtime,
// so the window never waits for the network.

#include <filesystem>
#include <memory>

#include "shell/app_config.hpp"
#include "shell/command_registry.hpp"
#include "updater/updater.hpp"

namespace brindmoor::shell {

// The updater's settings from the configuration; `program` is the file an install replaces.
updater::UpdaterOptions updater_options(const AppConfig& config, std::filesystem::path program);

void add_updater_commands(CommandRegistry& registry, std::shared_ptr<updater::Updater> updater);

}  // namespace brindmoor::shell
