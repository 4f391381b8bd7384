// A program for the WebDriver test: the real desktop application on a test server,
// driven by automation, whose main window is made only once a session has asked
// for its view (a window made after set-up, which the shell allows).

#include <unistd.h>

#include <string>
#include <vector>

#include "adapters/web_server/front_end_assets.hpp"
#include "adapters/web_server/front_end_server.hpp"
#include "runtime/runtime.hpp"
#include "shell/desktop_app.hpp"
#include "shell/permissions.hpp"
#include "shell/program_plugins.hpp"

namespace {

using namespace brindmoor;

struct Program {
    shell::DesktopApp* app = nullptr;
    shell::WindowSettings settings;
    bool window_made = false;
};

// Runs before the shell's own handler of each view request: the window appears on a
// later turn of the loop, after the request has been answered or is being waited on.
gboolean on_view_requested(GSignalInvocationHint*, guint, const GValue*, gpointer data) {
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto& program = *static_cast<Program*>(data);
            if (!program.window_made) {
                program.window_made = true;
                if (auto made = program.app->create_main_window(program.settings); !made) {
                    g_printerr("no window: %s\n", made.error().c_str());
                }
                g_application_release(g_application_get_default());
            }
            return G_SOURCE_REMOVE;
        },
        data);
    return TRUE;
}

}  // namespace

int main() {
    auto resolver =
        std::make_shared<const adapters::AssetResolver>(adapters::front_end_assets(), "default-src 'self'");
    auto server = adapters::FrontEndServer::start(resolver, 0);
    if (!server) {
        g_printerr("no server: %s\n", server.error().detail.c_str());
        return 2;
    }
    runtime::Runtime runtime{runtime::RuntimeOptions{.worker_threads = 1, .blocking_threads = 1}};
    shell::CommandRegistry commands(runtime.executor());
    shell::AppConfig config = shell::build_app_config();
    config.identifier = "com.brindmoor.tests.automation" + std::to_string(getpid());
    std::vector<std::string> granted(shell::application_commands().begin(), shell::application_commands().end());
    shell::PermissionGate gate(std::move(granted), {"main"},
                               {shell::UrlOrigin{"http", "localhost", (*server)->port()}});

    shell::DesktopApp app(config, std::move(gate), commands, {.controlled_by_automation = true});
    shell::add_program_plugins(app, shell::Plugin{.name = "localhost", .page_scripts = {}, .commands = {}, .start = {}});

    Program program{.app = &app,
                    .settings = {.label = "main",
                                 .url = "http://localhost:" + std::to_string((*server)->port()) + "/index.html",
                                 .title = "Brindmoor",
                                 .width = 980,
                                 .height = 720,
                                 .min_width = 760,
                                 .min_height = 560,
                                 .frameless = true}};
    g_type_class_ref(WEBKIT_TYPE_AUTOMATION_SESSION);
    g_signal_add_emission_hook(g_signal_lookup("create-web-view", WEBKIT_TYPE_AUTOMATION_SESSION), 0,
                               &on_view_requested, &program, nullptr);

    const int status = app.run(0, nullptr, {.setup = [](shell::DesktopApp&) -> std::expected<void, std::string> {
                                                // Without a window the application would end at once.
                                                g_application_hold(g_application_get_default());
                                                return {};
                                            },
                                            .on_run_event = {}});
    runtime.shutdown();
    return status;
}
