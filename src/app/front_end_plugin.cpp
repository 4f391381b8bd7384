#include "app/front_end_plugin.hpp"

#include <memory>

#include "adapters/web_server/front_end_assets.hpp"
#include "adapters/web_server/front_end_server.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::app {

shell::Plugin front_end_plugin(const shell::AppConfig& config, std::uint16_t port) {
    auto resolver = std::make_shared<const adapters::AssetResolver>(adapters::front_end_assets(),
                                                                    config.content_security_policy);
    // The server lives as long as the plug-in, which lives as long as the application.
    auto server = std::make_shared<std::unique_ptr<adapters::FrontEndServer>>();
    shell::Plugin plugin{.name = "localhost", .page_scripts = {}, .commands = {}, .start = {}};
    plugin.start = [resolver, server, port]() -> std::expected<void, std::string> {
        auto started = adapters::FrontEndServer::start(resolver, port);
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
