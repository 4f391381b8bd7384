/*
 * Finds the first installed panel in a fixed list and starts it through callbacks supplied by the
 * caller. Failure details go to the log, while the caller gets a fixed sentence.
 */
#include "shell/bluetooth_settings.hpp"

#include <array>

#include "durud/diag/diag.hpp"

namespace brindmoor::shell {
namespace {

// GNOME, KDE Plasma, then Blueman (used by Xfce, MATE, LXQt and others).
const std::array<std::vector<std::string>, 3> kPanels = {{
    {"gnome-control-center", "bluetooth"},
    {"systemsettings", "kcm_bluetooth"},
    {"blueman-manager"},
}};

}  // namespace

std::optional<std::vector<std::string>> bluetooth_settings_command(const ProgramLookup& installed) {
    for (const auto& panel : kPanels) {
        // Only the program name is looked up, not its arguments. With just blueman-manager
        // installed, the first two lookups fail and the third entry is returned.
        if (installed(panel.front())) return panel;
    }
    return std::nullopt;
}

std::expected<void, std::string> open_bluetooth_settings(const ProgramLookup& installed,
                                                         const ProgramStart& start) {
    const auto command = bluetooth_settings_command(installed);
    if (!command) {
        diag::diag_log("app", "no Bluetooth settings program found", false);
        return std::unexpected(std::string(kNoBluetoothSettingsText));
    }
    // A failed start ends the attempt; later panels are not tried.
    if (auto started = start(*command); !started) {
        diag::diag_log("app", command->front() + " did not start: " + started.error(), false);
        return std::unexpected(std::string(kBluetoothSettingsFailedText));
    }
    return {};
}

}  // namespace brindmoor::shell
