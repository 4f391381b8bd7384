#pragma once

#include "app/data_dir/known_folders.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace brindmoor::app {

// How the data folder was made ready; logged by name.
enum class MigrationOutcome {
    AlreadyDone,    // the data folder already holds library.json
    NothingToCopy,  // the older folder holds no library.json
    Copied,         // the user's files were copied from the older folder
};

std::string_view migration_outcome_name(MigrationOutcome outcome);

// Receives each line this step logs (component "app").
using AppLogLine = std::function<void(std::string_view line)>;

// Chooses the folder the process uses for library.json, preferences.json and
// Backups, and copies the user's files over from the older folder while the data
// folder has no library yet. It never fails: without a user data folder, or when
// copying fails, the older folder serves this run (and the next start tries again).
// Lines: "data_dir_fallback reason=no_roaming_dir",
// "data_dir_ready dir=<data folder> migration=<outcome>",
// "data_dir_migration_failed error=<error> dir=<older folder>".
std::filesystem::path resolve_data_dir(const std::filesystem::path& older_folder,
                                       const std::optional<std::filesystem::path>& user_data_folder,
                                       const AppLogLine& log);

// The start-up form: the folders from the environment (data folder
// $XDG_DATA_HOME/Brindmoor, older folder $XDG_CONFIG_HOME/<identifier>), lines
// to the diagnostic log echoed to standard error. Without a home folder the
// program stops: "app config dir unavailable: …".
std::filesystem::path resolve_data_dir(std::string_view identifier,
                                       const EnvironmentLookup& environment = process_environment());

}  // namespace brindmoor::app
