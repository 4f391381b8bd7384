/*
 * Builds the opener, link, process and dialog plug-ins and registers them after the caller's
 * front-end server.
 */
#include "shell/program_plugins.hpp"

#include "shell/app_plugins.hpp"
#include "shell/dialog_plugin.hpp"
#include "shell/opener_plugin.hpp"

namespace brindmoor::shell {

void add_program_plugins(DesktopApp& app, Plugin front_end_server) {
    app.add_plugin(std::move(front_end_server));
    // The view options must hold their opener by now.
    app.add_plugin(opener_plugin(app.view_options().open_url));
    app.add_plugin(deep_link_plugin(app));
    app.add_plugin(process_plugin(app));
    app.add_plugin(dialog_plugin());
}

}  // namespace brindmoor::shell
