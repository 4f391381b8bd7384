#pragma once

// Reading the account service's answers: each is tried wrapped in {"data": …} first, then
// bare. Keys are exact; unknown keys are skipped; a known key given twice, or a value of
// another type, makes the answer unreadable.

#include <optional>
#include <string>
#include <string_view>

#include "toneharbor/pg_auth_port.hpp"

namespace brindmoor::adapters {

struct OAuthTokens {
    std::string access_token;
    std::string refresh_token;
};

std::optional<std::string> read_sign_in_redirect(std::string_view body);
std::optional<OAuthTokens> read_oauth_tokens(std::string_view body);
std::optional<std::string> read_pg_token(std::string_view body);
// A user with no fields when the answer cannot be read.
toneharbor::PgUser read_user(std::string_view body);

// What the sign-in redirect carries: the first "code" and the first "state" of its query.
struct RedirectParameters {
    std::string code;
    std::optional<std::string> state;
};

// None when the text is not an absolute URL or has no "code" parameter.
std::optional<RedirectParameters> read_redirect(std::string_view url);

}  // namespace brindmoor::adapters
