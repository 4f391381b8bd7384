/*
 * Builds the running application step by step and disconnects the amp when an exit is requested.
 * The resolved data folder feeds both the preferences and the library; the preferences go to the
 * account first and are then moved into the amp session, which fixes the order of those steps. The
 * account in turn supplies the tone assistant with its user id. Shared objects are put in the
 * application's state registry, which is also what the exit step is given. Only a failed window
 * creation is returned as an error; a missing log folder or a failed seeding is reported and
 * set-up goes on.
 */
#include "app/setup.hpp"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "adapters/backup_store/file_backup_files.hpp"
#include "adapters/library_file_store/file_library_store.hpp"
#include "adapters/mellix_http/mellix_http.hpp"
#include "adapters/prefs/preferences_file.hpp"
#include "adapters/system/system_clock.hpp"
#include "adapters/system/uuid_generator.hpp"
#include "app/account_start_up.hpp"
#include "app/amp_state_for_pages.hpp"
#include "app/base_url_overrides.hpp"
#include "app/commands/native_file_picker.hpp"
#include "app/data_dir/data_dir.hpp"
#include "app/exit_handling.hpp"
#include "app/forwarders/forwarders.hpp"
#include "app/front_end_plugin.hpp"
#include "app/log_paths.hpp"
#include "app/mellix/tone_assistant_setup.hpp"
#include "durud/diag/diag.hpp"
#include "library/backups.hpp"
#include "shell/build_settings.hpp"
#include "shell/url_origin.hpp"

namespace brindmoor::app {
namespace {

void log(std::string_view message) {
    diag::diag_log("diag", message, true);
}

shell::WindowSettings main_window_settings(const shell::AppConfig& config) {
    const std::string url = "http://localhost:" + std::to_string(kFrontEndPort) + "/index.html";
    // An address that does not parse ends the process here, before a window is requested.
    // std::abort runs no destructors and no exit handlers, so nothing may rely on clean-up at this
    // point.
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
    // GLib owns the returned string, so it is not freed. It follows XDG_STATE_HOME, or
    // ~/.local/state when that is unset: the identifier org.example.app then gives
    // ~/.local/state/org.example.app/logs.
    const char* state_folder = g_get_user_state_dir();
    if (state_folder == nullptr || *state_folder == '\0') {
        log("app log dir unavailable: no local state folder");
        return {};
    }
    const auto folder = std::filesystem::path(state_folder) / config.identifier / "logs";
    auto opened = diag::diag_init(folder);
    // A log file that cannot be opened does not stop the launch. The caller gets the same default
    // LogPaths as for a missing state folder, and the reason goes through log().
    if (!opened) {
        log("log file sink unavailable: " + opened.error().message());
        return {};
    }
    return LogPaths{{opened->previous, opened->current}};
}

// The library on library.json in the data folder and its backups in "Backups" beside
// it. The launch backup is made before anything (the seeding first) changes the library;
// both are registered before the seeding, so no backup command finds the backups missing.
std::shared_ptr<library::LibraryController> open_library(shell::StateRegistry& states,
                                                         const std::filesystem::path& data_dir) {
    // The library and the backup store share this one clock, so their times come from the same
    // source.
    auto clock = std::make_shared<adapters::SystemClock>();
    auto library = library::new_library_controller(
        std::make_shared<adapters::FileLibraryStore>(data_dir / "library.json"), clock,
        std::make_shared<adapters::UuidGenerator>());
    auto backups = std::make_shared<library::BackupStore>(data_dir / "Backups", library::BackupStore::default_keep,
                                                          std::make_shared<adapters::FileBackupFiles>(), clock);
    library::run_backup(*library, *backups, "launch");
    states.manage(library);
    states.manage(backups);
    states.manage<commands::FilePicker>(std::make_shared<commands::NativeFilePicker>());
    // The library is already registered and is returned either way, so a failed seeding costs at
    // most the default categories and not the launch.
    if (auto seeded = library->seed_default_categories(); !seeded) {
        std::fprintf(stderr, "failed to seed default tone categories: %s\n", seeded.error().c_str());
    }
    return library;
}

}  // namespace

std::expected<void, std::string> setup(shell::DesktopApp& app, SetupContext& context) {
    auto window = app.create_main_window(main_window_settings(app.config()));
    // This function has registered and started nothing else yet, so an early return here leaves
    // none of its later steps to undo.
    if (!window) return std::unexpected(window.error());
    // Registered even when the log could not be opened; it is then a default LogPaths, so a lookup
    // in the registry still finds an object.
    app.state().manage(std::make_shared<LogPaths>(open_log_file(app.config())));

    const std::filesystem::path data_dir = resolve_data_dir(app.config().identifier);
    auto preferences = adapters::load_preferences(data_dir / "preferences.json");

    // The token provider is dereferenced here, so context.service_tokens must not be null. The
    // tone assistant below gets the same provider, and so works with whatever this step sets up in
    // it.
    auto auth = start_account(context.runtime, app.state(), app.events(), preferences,
                              *context.service_tokens, app.config().identifier);
    // The user id is passed as a function that reads the account state at each call. A sign-in
    // after set-up therefore shows in the next call, where a string taken here would keep its
    // value from launch.
    auto conversation = start_tone_assistant(app.state(), app.events(),
                                             {.runtime = context.runtime.executor(),
                                              .timers = context.runtime.timers(),
                                              .http = adapters::new_mellix_http_client(context.runtime),
                                              .service_tokens = context.service_tokens,
                                              .user_id = [auth] { return auth->read_auth_state().userId; },
                                              .web_service_base_url = web_service_base_url(),
                                              .agent_hub_url = agent_hub_url()});
    // Linked before the session restore is spawned on the next line, so the link is in place when
    // the restore runs.
    end_chats_with_account(*auth, conversation);
    spawn_restore_session(context.runtime, auth);
    register_toneharbor(context.runtime, app.state());

    auto library = open_library(app.state(), data_dir);
    forward_library_status(context.runtime.executor(), context.runtime.timers(), app.events(), library);

    // This is the last use of the preferences: after the std::move their content must not be
    // relied on, so a new reader belongs above this line. The handle is shared from here on by the
    // registry, the exit's wait, the event forwarder and the page report.
    auto session = std::make_shared<durud::SessionHandle>(
        start_amp_session(context.runtime, std::move(preferences), context.open_central));
    context.amp_exit.follow(context.runtime.executor(), *session);
    app.state().manage(session);
    forward_durud_events(context.runtime.executor(), app.events(), *session);
    report_amp_state_to_each_page((*window)->view(), session);
    return {};
}

// Acts on exit_requested alone; other events have no effect. The disconnect is handed nothing but
// the registry, so it depends on what setup has registered there.
void on_run_event(shell::DesktopApp& app, shell::RunEvent event) {
    if (event == shell::RunEvent::exit_requested) disconnect_amp_on_exit(app.state());
}

}  // namespace brindmoor::app
