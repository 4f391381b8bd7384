#include "shell/program_plugins.hpp"

#include "shell/window_fixture.hpp"

namespace brindmoor::shell {
namespace {

// Page scripts run in registration order, so the order is part of the program.
TEST_F(WindowTest, ThePluginsRegisterInTheirFixedOrder) {
    DesktopApp app(build_app_config(), gate_for_server(), commands, WebViewOptions{});
    add_program_plugins(app, Plugin{.name = "localhost", .page_scripts = {}, .commands = {}, .start = {}});
    EXPECT_EQ(app.plugin_names(),
              (std::vector<std::string>{"window", "localhost", "opener", "deep-link", "process", "dialog"}));
}

}  // namespace
}  // namespace brindmoor::shell
