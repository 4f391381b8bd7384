// share_tone, fetch_shared_tone and upload_diagnostics: tones and logs to the maker's
// web service.

#include "app/base_url_overrides.hpp"
#include "app/commands/command_areas.hpp"
#include "app/commands/state_names.hpp"
#include "app/data_dir/known_folders.hpp"
#include "app/log_paths.hpp"
#include "app/sharing/device_id.hpp"
#include "app/sharing/diagnostics_upload.hpp"
#include "app/sharing/share_service.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::app::commands {
namespace {

using Answer = boost::asio::awaitable<shell::CommandResult>;

// Built afresh for each command, so the client and base URL are the ones in force when the command
// runs, and a caller may change its copy without touching another command's.
SharingEnvironment sharing_environment(const CommandServices& services) {
    return SharingEnvironment{
        .http = services.sharing_client(), .base_url = web_service_base_url(), .log = diag::process_log()};
}

}  // namespace

void add_sharing_commands(Dispatcher& dispatcher, const CommandServices& services) {
    // The handler is a coroutine that reads `services` through the lambda object, so the
    // registered handler must outlive each call still running. `args` is taken by value and lives
    // in the coroutine, which is why it can still be read after the token wait.
    dispatcher.task<>("share_tone", [services](Arguments args) -> Answer {
        auto token = co_await services.service_tokens->token();
        co_return co_await share_tone(sharing_environment(services), std::move(token), args.text("id"),
                                      args.text("name"), args.take<std::vector<durud::SharedToneEntryDto>>("tones"));
    });
    dispatcher.task<>("fetch_shared_tone", [services](Arguments args) -> Answer {
        // Fetching needs only the id: unlike the other two commands, it waits for no service
        // token.
        co_return co_await fetch_shared_tone(sharing_environment(services), args.text("id"));
    });
    dispatcher.task<LogPaths>(
        "upload_diagnostics",
        [services, &pool = dispatcher.blocking_pool()](Arguments args, std::shared_ptr<LogPaths> paths) -> Answer {
            auto token = co_await services.service_tokens->token();
            SharingEnvironment service = sharing_environment(services);
            // The longer-lived setting goes on this call's own environment, so the two tone
            // commands keep the default timeout.
            service.timeout = kUploadRequestTimeout;
            // The home folder comes through process_environment(), so the password database fills
            // in for a missing HOME, and empty text is passed if that fails too. The device id is
            // handed over as a function that owns its copy of the identifier, so it is worked out
            // only if the upload calls it.
            DiagnosticsEnvironment environment{
                .service = std::move(service),
                .pool = pool,
                .log_files = paths->files,
                .home_folder = process_environment()("HOME").value_or(""),
                .app_version = services.app_version,
                .bundle_id = services.app_identifier,
                .device_id = [identifier = services.app_identifier] { return device_id(identifier); }};
            AmpDetails amp{.firmware_version = args.take<std::optional<std::string>>("firmwareVersion"),
                           .amp_model = args.take<std::optional<std::string>>("ampModel")};
            co_return co_await upload_diagnostics(std::move(environment), std::move(token), std::move(amp));
        });
}

}  // namespace brindmoor::app::commands
