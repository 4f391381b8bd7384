/*
 * Builds the plug-in that serves the front end on localhost, together with the function that stops
 * it. Both closures share one slot for the server, which stays empty until a start succeeds. When
 * a start fails, the technical detail goes to the log and a plain message for the user goes back
 * to the shell.
 */
#include "app/front_end_plugin.hpp"

#include <memory>
#include <string>

#include "adapters/web_server/front_end_assets.hpp"
#include "adapters/web_server/front_end_server.hpp"
#include "durud/diag/diag.hpp"
#include "shell/build_settings.hpp"
#include "shell/url_origin.hpp"

namespace brindmoor::app {
namespace {

// Debug builds also answer requests that name the front end's development server.
adapters::FrontEndServerSettings server_settings(const shell::AppConfig& config) {
    adapters::FrontEndServerSettings settings;
    if (const auto development = shell::parse_url_origin(config.development_url);
        shell::build_settings::debug_build && development) {
        settings.extra_hosts.push_back(development->host + ":" + std::to_string(development->port));
    }
    return settings;
}

// Another program's port is the user's to free; any other failure is not.
std::string start_failure_message(const adapters::ListenFailure& failure, std::uint16_t port) {
    if (failure.port_taken) {
        return "Brindmoor could not start because another program is using port " + std::to_string(port) +
               " on this computer. Close that program and start Brindmoor again.";
    }
    return "Brindmoor could not start because it could not open its window's connection on this computer. "
           "Please start Brindmoor again.";
}

}  // namespace

FrontEndPlugin front_end_plugin(const shell::AppConfig& config, std::uint16_t port) {
    auto resolver = std::make_shared<const adapters::AssetResolver>(adapters::front_end_assets(),
                                                                    config.content_security_policy);
    // Shared by the plug-in's start and the stop, which both run on the main thread.
    auto server = std::make_shared<std::unique_ptr<adapters::FrontEndServer>>();
    shell::Plugin plugin{.name = "localhost", .page_scripts = {}, .commands = {}, .start = {}};
    // The settings are worked out now, while `config` is at hand, and stored in the closure, so
    // the later start needs no reference to the configuration.
    plugin.start = [resolver, server, port,
                    settings = server_settings(config)]() -> std::expected<void, std::string> {
        auto started = adapters::FrontEndServer::start(resolver, port, settings);
        if (!started) {
            diag::diag_log("app", "Unable to spawn server: " + started.error().detail, true);
            return std::unexpected(start_failure_message(started.error(), port));
        }
        *server = std::move(*started);
        diag::diag_log("app", "front end served on localhost port " + std::to_string(port), true);
        return {};
    };
    return {.plugin = std::move(plugin), .stop = [server] {
                // The slot is empty when the server never started, when its start failed or after
                // an earlier stop. Returning here makes repeated calls harmless and keeps the log
                // to one line per stop.
                if (!*server) return;
                // Destroys the server but leaves the shared slot in place, so copies of this
                // function see that it is empty.
                server->reset();
                diag::diag_log("app", "front end no longer served", true);
            }};
}

}  // namespace brindmoor::app
