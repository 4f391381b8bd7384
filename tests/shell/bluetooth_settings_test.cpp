/*
 * Table-driven checks of how a Bluetooth settings panel is chosen and started. The code under test
 * asks one callback whether a program is installed and another to start a command, so the tests
 * replace both and no real program runs. The first table covers the choice alone, the second also
 * what the caller is told.
 */
#include "shell/bluetooth_settings.hpp"

#include <gtest/gtest.h>

#include <expected>
#include <set>
#include <string>
#include <vector>

namespace brindmoor::shell {
namespace {

// One row: the programs that count as installed and the command expected for them, or nullopt when
// no known panel is among them. The name becomes part of the test name, so it must be unique in
// its table and use only letters, digits and underscores.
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

// In the gnome_first row the set itself sorts blueman-manager first, so the expected result shows
// that the preference comes from the function and not from the order of the set.
INSTANTIATE_TEST_SUITE_P(
    Desktops, BluetoothSettingsTest,
    testing::Values(PanelCase{"gnome", {"gnome-control-center"}, Command{"gnome-control-center", "bluetooth"}},
                    PanelCase{"plasma", {"systemsettings"}, Command{"systemsettings", "kcm_bluetooth"}},
                    PanelCase{"blueman", {"blueman-manager"}, Command{"blueman-manager"}},
                    PanelCase{"gnome_first", {"blueman-manager", "gnome-control-center"},
                              Command{"gnome-control-center", "bluetooth"}},
                    PanelCase{"none", {"xterm"}, std::nullopt}),
    [](const testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

// Here start_answer is what the fake starter returns, opened is what the caller must get back, and
// started lists the commands the starter must have been given.
struct OpenCase {
    const char* name;
    std::set<std::string> installed;
    std::expected<void, std::string> start_answer;
    std::expected<void, std::string> opened;
    std::vector<Command> started;
};

class OpenBluetoothSettingsTest : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenBluetoothSettingsTest, StartsThePanelOrSaysWhyNot) {
    const OpenCase& c = GetParam();
    std::vector<Command> started;
    const auto opened =
        open_bluetooth_settings([&](const std::string& program) { return c.installed.contains(program); },
                                [&](const Command& command) {
                                    // Recorded before answering, so a failed start is listed too.
                                    started.push_back(command);
                                    return c.start_answer;
                                });
    EXPECT_EQ(opened, c.opened);
    // Shows that nothing is started when no panel is found, and that a failed start is not
    // repeated.
    EXPECT_EQ(started, c.started);
}

// An empty expected<void> means success. In the no_panel row that answer goes unused, because the
// starter is not called.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OpenBluetoothSettingsTest,
    testing::Values(OpenCase{"started", {"blueman-manager"}, {}, {}, {Command{"blueman-manager"}}},
                    OpenCase{"no_panel", {}, {}, std::unexpected(std::string(kNoBluetoothSettingsText)), {}},
                    // The start's own reason is technical detail: the log has it, the user a sentence.
                    OpenCase{"start_failed",
                             {"systemsettings"},
                             std::unexpected(std::string("Failed to execute child process")),
                             std::unexpected(std::string(kBluetoothSettingsFailedText)),
                             {Command{"systemsettings", "kcm_bluetooth"}}}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brindmoor::shell
