/*
 * Assembles the program, runs the shell and stops the runtime. The constructor creates the
 * clients, the desktop and the dispatcher, then adds the plug-ins and commands, so that they are
 * in place before run() enters the shell. During run(), the shell calls back for set-up and for
 * its run events, among them the exit request that frees the front end's port.
 */
#include "app/program.hpp"

#include "app/commands/install_commands.hpp"
#include "app/front_end_plugin.hpp"
#include "shell/program_plugins.hpp"
#include "shell/updater_commands.hpp"

namespace brindmoor::app {

// Members are built in the order the header declares them, not in the order of this list. So
// runtime_ exists before the HTTP clients that need it, and amp_exit_ before the set-up context
// that takes it. If the link to the program file cannot be read, read_symlink throws and no
// Program is made.
Program::Program(AppContext context, shell::WebViewOptions view_options)
    : context_(std::move(context)),
      // Read before an update can replace the file: a restart starts what is there then.
      executable_(std::filesystem::read_symlink("/proc/self/exe")),
      sharing_client_(adapters::open_http_client(runtime_)),
      update_client_(adapters::open_http_client(runtime_)),
      commands_(runtime_.executor()),
      desktop_(context_.config, context_.gate, commands_, view_options),
      dispatcher_(commands_, desktop_.state(), runtime_.blocking()),
      service_tokens_(std::make_shared<core::ServiceTokenProvider>()),
      setup_context_{.runtime = runtime_, .amp_exit = amp_exit_, .service_tokens = service_tokens_} {
    auto front_end = front_end_plugin(context_.config, kFrontEndPort);
    // Kept apart from the plug-in, which is handed to the desktop on the next line, so that run()
    // can still stop the server.
    stop_serving_ = std::move(front_end.stop);
    shell::add_program_plugins(desktop_, std::move(front_end.plugin));
    // The sharing client's closure holds a shared pointer, so the reference it returns stays valid
    // for as long as the closure exists.
    commands::install_commands(dispatcher_,
                               {.service_tokens = service_tokens_,
                                .sharing_client = [client = sharing_client_]() -> core::HttpExchange& { return *client; },
                                .app_version = context_.config.version,
                                .app_identifier = context_.config.identifier});
    shell::add_updater_commands(commands_, std::make_shared<updater::Updater>(
                                               shell::updater_options(context_.config, executable_), *update_client_));
}

Program::~Program() {
    // Covers a caller that did not stop the program itself. Without it, tasks could still run
    // while the desktop and the other later members are being destroyed, since runtime_ goes after
    // them.
    stop();
}

int Program::run(int argc, char** argv, std::function<void(shell::DesktopApp&)> after_setup) {
    return desktop_.run(argc, argv,
                        {.setup = [this, after_setup = std::move(after_setup)](
                                      shell::DesktopApp& app) -> std::expected<void, std::string> {
                             auto set_up = setup(app, setup_context_);
                             // Skipped when set-up failed; the error then goes back to the shell
                             // unchanged.
                             if (set_up && after_setup) after_setup(app);
                             return set_up;
                         },
                         .on_run_event =
                             [this](shell::DesktopApp& app, shell::RunEvent event) {
                                 on_run_event(app, event);
                                 // Runs after on_run_event has handled the same request. A
                                 // repeated exit request does no harm, because stopping twice has
                                 // no further effect.
                                 if (event == shell::RunEvent::exit_requested) stop_serving_();
                             }});
}

void Program::wait_for_amp() const {
    amp_exit_.wait_until_disconnected();
}

void Program::stop() {
    runtime_.shutdown();
}

}  // namespace brindmoor::app
