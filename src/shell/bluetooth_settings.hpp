#pragma once

// Which program shows the desktop's Bluetooth settings: a fixed list of known
// panels, so the page can ask for the settings without naming a program.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindmoor::shell {

inline constexpr std::string_view kNoBluetoothSettingsText =
    "No Bluetooth settings program was found. Open your desktop's Bluetooth settings yourself.";
inline constexpr std::string_view kBluetoothSettingsFailedText =
    "Could not open the Bluetooth settings. Open your desktop's Bluetooth settings yourself.";

using ProgramLookup = std::function<bool(const std::string& program)>;
// Starts a program without waiting for it; the error is technical detail for the log.
using ProgramStart = std::function<std::expected<void, std::string>(const std::vector<std::string>& command)>;

// The command line of the first known panel that `installed` finds, or none.
std::optional<std::vector<std::string>> bluetooth_settings_command(const ProgramLookup& installed);

// Starts that panel; fails with a sentence for the user when no known panel is
// installed or it would not start (the reason goes to the diagnostic log).
std::expected<void, std::string> open_bluetooth_settings(const ProgramLookup& installed,
                                                         const ProgramStart& start);

}  // namespace brindmoor::shell
