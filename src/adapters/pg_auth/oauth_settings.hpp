#pragma once

#include <string>

namespace brindmoor::adapters {

struct OAuthClientSettings {
    std::string client_id;     // 12 letters and digits
    std::string redirect_uri;  // registered with the client id; never opened
    std::string scope;         // "profile"
};

// The settings this application is registered with at Parrow Gate.
OAuthClientSettings oauth_client_settings();

// The built-in origins of the Parrow Gate account and content services.
std::string default_pg_user_api_origin();
std::string default_pg_content_api_origin();

}  // namespace brindmoor::adapters
