// Builds the desktop application and runs it.

#include <unistd.h>

#include <filesystem>

#include "adapters/http/curl_http_client.hpp"
#include "app/amp_exit.hpp"
#include "app/app_context.hpp"
#include "app/commands/dispatcher.hpp"
#include "app/commands/install_commands.hpp"
#include "app/front_end_plugin.hpp"
#include "app/setup.hpp"
#include "runtime/runtime.hpp"
#include "shell/build_settings.hpp"
#include "shell/desktop_app.hpp"
#include "shell/program_plugins.hpp"
#include "shell/updater_commands.hpp"

int main(int argc, char** argv) {
    using namespace brindmoor;
    app::AppContext context = app::build_app_context_on_large_stack();
    // Read before an update can replace the file: a restart starts what is there then.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    runtime::Runtime runtime;
    shell::CommandRegistry commands(runtime.executor());
    const shell::WebViewOptions view_options{
        .developer_tools = shell::build_settings::debug_build,
        .controlled_by_automation = shell::build_settings::allow_automation};

    shell::DesktopApp desktop(context.config, context.gate, commands, view_options);
    shell::add_program_plugins(desktop, app::front_end_plugin(context.config, app::kFrontEndPort));
    app::commands::Dispatcher dispatcher(commands, desktop.state(), runtime.blocking());
    auto service_tokens = std::make_shared<core::ServiceTokenProvider>();
    app::commands::install_commands(
        dispatcher, {.service_tokens = service_tokens,
                     .sharing_client = []() -> core::HttpExchange& {
                         static adapters::CurlHttpClient client;
                         return client;
                     },
                     .app_version = context.config.version,
                     .app_identifier = context.config.identifier});

    static adapters::CurlHttpClient update_client;
    shell::add_updater_commands(
        commands, std::make_shared<updater::Updater>(shell::updater_options(context.config, program), update_client));

    app::AmpExit amp_exit;
    app::SetupContext setup_context{.runtime = runtime, .amp_exit = amp_exit, .service_tokens = service_tokens};
    const int status = desktop.run(
        argc, argv,
        {.setup = [&setup_context](shell::DesktopApp& app) { return app::setup(app, setup_context); },
         .on_run_event = app::on_run_event});
    amp_exit.wait_until_disconnected();
    runtime.shutdown();
    if (desktop.restart_requested()) execv(program.c_str(), argv);
    return status;
}
