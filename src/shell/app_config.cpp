/*
 * Fills the configuration from literals and build_settings constants, with the updater switched on
 * and given a single endpoint.
 */
#include "shell/app_config.hpp"

#include "shell/build_settings.hpp"

namespace brindmoor::shell {

AppConfig build_app_config() {
    AppConfig config;
    config.product_name = "Brindmoor";
    config.version = build_settings::version;
    config.identifier = build_settings::identifier;
    config.development_url = "http://localhost:5173/";
    // Inline code is allowed for styles only; with no script-src added, scripts would fall back to
    // default-src.
    config.content_security_policy =
        "default-src 'self' ipc: http://ipc.localhost; img-src 'self' https: data:; style-src 'self' "
        "'unsafe-inline'";
    config.link_schemes = {"brindmoor"};
    config.updater.active = true;
    config.updater.endpoints = {build_settings::update_endpoint};
    config.updater.public_key = build_settings::update_public_key;
    return config;
}

}  // namespace brindmoor::shell
