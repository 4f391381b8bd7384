#include "shell/bluetooth_settings.hpp"

#include <array>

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
        if (installed(panel.front())) return panel;
    }
    return std::nullopt;
}

}  // namespace brindmoor::shell
