/*
 * Turns build-time macros into the sign-in client settings and the two default service origins;
 * without a definition for each macro it does not compile.
 */
#include "adapters/pg_auth/oauth_settings.hpp"

namespace brindmoor::adapters {

OAuthClientSettings oauth_client_settings() {
    return OAuthClientSettings{.client_id = BRINDMOOR_PG_CLIENT_ID,
                               .redirect_uri = BRINDMOOR_PG_REDIRECT_URI,
                               .scope = "profile"};
}

std::string default_pg_user_api_origin() {
    return BRINDMOOR_PG_USER_API_ORIGIN;
}

std::string default_pg_content_api_origin() {
    return BRINDMOOR_PG_CONTENT_API_ORIGIN;
}

}  // namespace brindmoor::adapters
