#include "app/setup.hpp"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/commands/native_file_picker.hpp"
#include "app/exit_handling.hpp"
#include "app/front_end_plugin.hpp"
#include "app/log_paths.hpp"
#include "durud/diag/diag.hpp"
#include "shell/build_settings.hpp"
#include "shell/url_origin.hpp"

namespace brindmoor::app {
namespace {

void log(std::string_view message) {
    diag::diag_log("diag", message, true);
}

shell::WindowSettings main_window_settings(const shell::AppConfig& config) {
    const std::string url = "http://localhost:" + std::to_string(kFrontEndPort) + "/index.html";
    if (!shell::parse_url_origin(url)) {
        log("frontend url");
        std::abort();
    }
    return shell::WindowSettings{.label = std::string(shell::kMainWindowLabel),
                                 .url = url,
                                 .title = config.product_name,
                                 .width = 980,
                                 .height = 720,
                                 .min_width = 760,
                                 .min_height = 560,
                                 .frameless = true};
}

// The log folder: <local state folder>/<identifier>/logs.
LogPaths open_log_file(const shell::AppConfig& config) {
    const char* state_folder = g_get_user_state_dir();
    if (state_folder == nullptr || *state_folder == '\0') {
        log("app log dir unavailable: no local state folder");
        return {};
    }
    const auto folder = std::filesystem::path(state_folder) / config.identifier / "logs";
    auto opened = diag::diag_init(folder);
    if (!opened) {
        log("log file sink unavailable: " + opened.error().message());
        return {};
    }
    return LogPaths{{opened->previous, opened->current}};
}

}  // namespace

std::expected<void, std::string> setup(shell::DesktopApp& app) {
    if (auto window = app.create_main_window(main_window_settings(app.config())); !window) {
        return std::unexpected(window.error());
    }
    app.state().manage(std::make_shared<LogPaths>(open_log_file(app.config())));
    app.state().manage<commands::FilePicker>(std::make_shared<commands::NativeFilePicker>());
    return {};
}

void on_run_event(shell::DesktopApp& app, shell::RunEvent event) {
    if (event == shell::RunEvent::exit_requested) disconnect_amp_on_exit(app.state());
}

}  // namespace brindmoor::app
