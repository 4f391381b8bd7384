#include "shell/bluetooth_settings.hpp"

#include <gtest/gtest.h>

#include <set>

namespace brindmoor::shell {
namespace {

struct PanelCase {
    const char* name;
    std::set<std::string> installed;
    std::optional<std::vector<std::string>> command;
};

class BluetoothSettingsTest : public testing::TestWithParam<PanelCase> {};

TEST_P(BluetoothSettingsTest, StartsTheFirstKnownPanelThatIsInstalled) {
    const PanelCase& c = GetParam();
    EXPECT_EQ(bluetooth_settings_command([&](const std::string& program) { return c.installed.contains(program); }),
              c.command);
}

using Command = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Desktops, BluetoothSettingsTest,
    testing::Values(PanelCase{"gnome", {"gnome-control-center"}, Command{"gnome-control-center", "bluetooth"}},
                    PanelCase{"plasma", {"systemsettings"}, Command{"systemsettings", "kcm_bluetooth"}},
                    PanelCase{"blueman", {"blueman-manager"}, Command{"blueman-manager"}},
                    PanelCase{"gnome_first", {"blueman-manager", "gnome-control-center"},
                              Command{"gnome-control-center", "bluetooth"}},
                    PanelCase{"none", {"xterm"}, std::nullopt}),
    [](const testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brindmoor::shell
