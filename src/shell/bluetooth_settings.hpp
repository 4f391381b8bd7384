#pragma once

// Which program shows the desktop's Bluetooth settings: a fixed list of known
// panels, so the page can ask for the settings without naming a program.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brindmoor::shell {

using ProgramLookup = std::function<bool(const std::string& program)>;

// The command line of the first known panel that `installed` finds, or none.
std::optional<std::vector<std::string>> bluetooth_settings_command(const ProgramLookup& installed);

}  // namespace brindmoor::shell
