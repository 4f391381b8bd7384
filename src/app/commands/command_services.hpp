#pragma once

// What command bodies use besides state objects: built once in main and handed to
// install_commands.

#include <functional>
#include <memory>
#include <string>

#include "core/http_exchange.hpp"
#include "core/service_token_provider.hpp"

namespace brindmoor::app::commands {

struct CommandServices {
    // The user's token for the maker's web service.
    std::shared_ptr<core::ServiceTokenProvider> service_tokens = std::make_shared<core::ServiceTokenProvider>();
    // The one HTTP client of the sharing commands and the diagnostics upload (safe from
    // any thread).
    std::function<core::HttpExchange&()> sharing_client;
    // Sent with diagnostics uploads.
    std::string app_version;
    std::string app_identifier;
};

}  // namespace brindmoor::app::commands
