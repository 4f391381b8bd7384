#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::app {

// Reads one environment variable; none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment (with the password database for a missing HOME).
EnvironmentLookup process_environment();

// The user's folder for application data: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share; none without a home folder.
std::optional<std::filesystem::path> user_data_folder(const EnvironmentLookup& environment);

// The older per-application folder: <$XDG_CONFIG_HOME or ~/.config>/<identifier>,
// or the reason it cannot be named.
std::expected<std::filesystem::path, std::string> older_data_folder(const EnvironmentLookup& environment,
                                                                     std::string_view identifier);

}  // namespace brindmoor::app
