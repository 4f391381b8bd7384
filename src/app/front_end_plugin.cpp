#include "app/front_end_plugin.hpp"

#include <memory>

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

}  // namespace

shell::Plugin front_end_plugin(const shell::AppConfig& config, std::uint16_t port) {
    auto resolver = std::make_shared<const adapters::AssetResolver>(adapters::front_end_assets(),
                                                                    config.content_security_policy);
    // The server lives as long as the plug-in, which lives as long as the application.
    auto server = std::make_shared<std::unique_ptr<adapters::FrontEndServer>>();
    shell::Plugin plugin{.name = "localhost", .page_scripts = {}, .commands = {}, .start = {}};
    plugin.start = [resolver, server, port,
                    settings = server_settings(config)]() -> std::expected<void, std::string> {
        auto started = adapters::FrontEndServer::start(resolver, port, settings);
        if (!started) {
            diag::diag_log("app", "Unable to spawn server: " + started.error(), true);
            return std::unexpected("Brindmoor could not start because another program is using port " +
                                   std::to_string(port) +
                                   " on this computer. Close that program and start Brindmoor again.");
        }
        *server = std::move(*started);
        diag::diag_log("app", "front end served on localhost port " + std::to_string(port), true);
        return {};
    };
    return plugin;
}

}  // namespace brindmoor::app
