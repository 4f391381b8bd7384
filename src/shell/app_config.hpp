#pragma once

// Who the application is and how its shell and plug-ins are set. Fixed at build
// time: nothing here is read from a file at run time or changed while running.

#include <string>
#include <vector>

namespace brindmoor::shell {

struct UpdaterSettings {
    bool active = false;
    std::vector<std::string> endpoints;
    // Base64 of the minisign public-key file that update packages are checked against.
    std::string public_key;
};

struct AppConfig {
    std::string product_name;
    std::string version;
    // Reverse-domain name: credential-store service, log and older data folder name.
    std::string identifier;
    // Front-end development server, reachable only in debug builds.
    std::string development_url;
    // Content security policy of the page, without script-src (the server adds it).
    std::string content_security_policy;
    // Link schemes the program answers to on the desktop.
    std::vector<std::string> link_schemes;
    UpdaterSettings updater;
};

// Builds the configuration from the program's build settings.
AppConfig build_app_config();

}  // namespace brindmoor::shell
