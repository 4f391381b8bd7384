#include "shell/permissions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace brindmoor::shell {
namespace {

struct GateCase {
    const char* name;
    bool debug_build;
    const char* command;
    const char* window_label;
    const char* page_url;
    bool admitted;
};

class GateTest : public testing::TestWithParam<GateCase> {};

TEST_P(GateTest, AdmitsOnlyGrantedCallsFromTheMainWindowOnTheFrontEndOrigin) {
    const GateCase& c = GetParam();
    const PermissionGate gate = front_end_gate(c.debug_build);
    const auto verdict = gate.check({c.command, c.window_label, c.page_url});
    EXPECT_EQ(verdict.has_value(), c.admitted);
    if (!c.admitted) {
        EXPECT_EQ(verdict.error(), "Command " + std::string(c.command) + " is not allowed from this page.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, GateTest,
    testing::Values(
        GateCase{"served_page", false, "library_status", "main", "http://localhost:14701/index.html", true},
        GateCase{"served_page_debug", true, "library_status", "main", "http://localhost:14701/index.html",
                 true},
        GateCase{"any_path_query_fragment", false, "library_status", "main",
                 "http://localhost:14701/library/x?y=1#z", true},
        GateCase{"origin_case_insensitive", false, "library_status", "main", "HTTP://LOCALHOST:14701/", true},
        GateCase{"other_port", false, "library_status", "main", "http://localhost:14702/index.html", false},
        GateCase{"other_window", false, "library_status", "settings", "http://localhost:14701/index.html",
                 false},
        GateCase{"empty_window_label", false, "library_status", "", "http://localhost:14701/index.html",
                 false},
        GateCase{"not_granted_command", false, "durud_get_state", "main", "http://localhost:14701/index.html",
                 false},
        GateCase{"unknown_command", false, "no_such_command", "main", "http://localhost:14701/index.html",
                 false},
        GateCase{"command_case_matters", false, "Library_Status", "main", "http://localhost:14701/index.html",
                 false},
        GateCase{"ip_address_is_another_origin", false, "library_status", "main", "http://127.0.0.1:14701/",
                 false},
        GateCase{"https_is_another_origin", false, "library_status", "main", "https://localhost:14701/",
                 false},
        GateCase{"default_port", false, "library_status", "main", "http://localhost/index.html", false},
        GateCase{"userinfo_disguise", false, "library_status", "main", "http://localhost:14701@evil.example/",
                 false},
        GateCase{"host_prefix", false, "library_status", "main", "http://localhost.evil.example:14701/",
                 false},
        GateCase{"not_a_url", false, "library_status", "main", "about:blank", false},
        GateCase{"dev_origin_in_release", false, "library_status", "main", "http://localhost:5173/", false},
        GateCase{"dev_origin_in_debug", true, "library_status", "main", "http://localhost:5173/", true},
        GateCase{"toggle_maximize_granted", false, "plugin:window|toggle_maximize", "main",
                 "http://localhost:14701/", true},
        GateCase{"maximize_refused", false, "plugin:window|maximize", "main", "http://localhost:14701/",
                 false},
        GateCase{"open_url_granted", false, "plugin:opener|open_url", "main", "http://localhost:14701/",
                 true},
        GateCase{"bluetooth_settings_granted", false, "plugin:opener|open_bluetooth_settings", "main",
                 "http://localhost:14701/", true},
        GateCase{"open_path_refused", false, "plugin:opener|open_path", "main", "http://localhost:14701/",
                 false},
        GateCase{"updater_check_granted", false, "plugin:updater|check", "main", "http://localhost:14701/", true},
        GateCase{"updater_install_granted", false, "plugin:updater|download_and_install", "main",
                 "http://localhost:14701/", true},
        GateCase{"dialog_refused", false, "plugin:dialog|message", "main", "http://localhost:14701/", false}),
    [](const testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST(ApplicationCommands, AreTheFiftySevenDistinctCommandsWithoutTheUngrantedOne) {
    const auto commands = application_commands();
    const std::set<std::string_view> distinct(commands.begin(), commands.end());
    EXPECT_EQ(commands.size(), 57u);
    EXPECT_EQ(distinct.size(), 57u);
    EXPECT_FALSE(distinct.contains("durud_get_state"));
    EXPECT_TRUE(distinct.contains("ui_log"));
}

TEST(PageAdmission, EventsReachOnlyAdmittedPages) {
    const PermissionGate gate = front_end_gate(false);
    EXPECT_TRUE(gate.page_admitted("main", "http://localhost:14701/index.html"));
    EXPECT_FALSE(gate.page_admitted("main", "http://localhost:14702/index.html"));
    EXPECT_FALSE(gate.page_admitted("other", "http://localhost:14701/index.html"));
}

}  // namespace
}  // namespace brindmoor::shell
