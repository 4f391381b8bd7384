// Builds the desktop application and runs it.

#include <unistd.h>

#include "app/app_context.hpp"
#include "app/front_end_plugin.hpp"
#include "app/setup.hpp"
#include "runtime/runtime.hpp"
#include "shell/build_settings.hpp"
#include "shell/desktop_app.hpp"
#include "shell/program_plugins.hpp"

int main(int argc, char** argv) {
    using namespace brindmoor;
    app::AppContext context = app::build_app_context_on_large_stack();
    runtime::Runtime runtime;
    shell::CommandRegistry commands(runtime.executor());
    const shell::WebViewOptions view_options{
        .developer_tools = shell::build_settings::debug_build,
        .controlled_by_automation = shell::build_settings::allow_automation};

    shell::DesktopApp desktop(context.config, context.gate, commands, view_options);
    shell::add_program_plugins(desktop, app::front_end_plugin(context.config, app::kFrontEndPort));

    const int status = desktop.run(argc, argv, {.setup = app::setup, .on_run_event = app::on_run_event});
    runtime.shutdown();
    if (desktop.restart_requested()) execv("/proc/self/exe", argv);
    return status;
}
