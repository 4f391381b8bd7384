/*
 * Signs a user in through four requests in a fixed order: email and password give a code, the code
 * gives an access and a refresh token, the access token gives a pg token, and the pg token fetches
 * the profile. Free functions build the requests, the shared client sends them, and the readers of
 * account_answers take the bodies apart. Failures come back as values: PgAuthError for the sign-in
 * as a whole, PgTokenError for the two steps that callers can also run alone. The object's members
 * are only read after construction, so what belongs to one sign-in lives in that coroutine's
 * frame.
 */
#include "adapters/pg_auth/pg_auth_client.hpp"

#include "adapters/pg_auth/pkce.hpp"
#include "json/writer.hpp"
#include "toneharbor/api_error_text.hpp"
#include "toneharbor/http_status.hpp"
#include "toneharbor/url_encoding.hpp"

namespace brindmoor::adapters {
namespace {

using boost::asio::awaitable;
using core::HttpMethod;
using core::HttpRequest;
using toneharbor::PgAuthError;
using toneharbor::PgTokenError;

// Shown when the service reports success but the answer lacks what the next step needs, or carries
// another state.
constexpr std::string_view kUnexpectedText = "Unexpected response from Parrow Gate.";

core::HttpHeader bearer(std::string_view token) {
    return {"authorization", "Bearer " + std::string(token)};
}

core::HttpHeader content_type(std::string_view type) {
    return {"content-type", std::string(type)};
}

std::string credentials_json(std::string_view email, std::string_view password) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("email");
    writer.string(email);
    writer.key("password");
    writer.string(password);
    writer.end_object();
    return out;
}

// The query of sign-in step 1, in the service's order.
std::string sign_in_query(const OAuthClientSettings& settings, const std::string& state, const std::string& challenge) {
    // Only the challenge travels here. The verifier stays back until step 2, where it proves that
    // the same client is asking.
    return toneharbor::form_encode_pairs({{"auth_type", "web"},
                                         {"oauth", "1"},
                                         {"response_type", "code"},
                                         {"client_id", settings.client_id},
                                         {"redirect_uri", settings.redirect_uri},
                                         {"scope", settings.scope},
                                         {"state", state},
                                         {"code_challenge", challenge},
                                         {"code_challenge_method", "S256"}});
}

// The form of sign-in step 2, in the service's order.
std::string authorization_form(const OAuthClientSettings& settings, const std::string& code,
                               const std::string& verifier) {
    // The redirect URI is repeated from step 1, and the verifier must be the one whose challenge
    // was sent there; a new one would not match the code.
    return toneharbor::form_encode_pairs({{"client_id", settings.client_id},
                                         {"code", code},
                                         {"code_verifier", verifier},
                                         {"grant_type", "authorization_code"},
                                         {"redirect_uri", settings.redirect_uri}});
}

// Requests are built outside the coroutines: brace-initialised header lists inside a
// coroutine body trip g++ 12.
HttpRequest sign_in_request(const std::string& base_url, const OAuthClientSettings& settings,
                            const std::string& state, const std::string& challenge, std::string_view email,
                            std::string_view password) {
    return HttpRequest{.method = HttpMethod::Post,
                       .url = base_url + "/signin?" + sign_in_query(settings, state, challenge),
                       .headers = {content_type("application/json")},
                       .body = credentials_json(email, password)};
}

HttpRequest authorization_request(const std::string& base_url, const OAuthClientSettings& settings,
                                  const std::string& code, const std::string& verifier) {
    return HttpRequest{.method = HttpMethod::Post,
                       .url = base_url + "/oauth/authorization",
                       .headers = {content_type("application/x-www-form-urlencoded")},
                       .body = authorization_form(settings, code, verifier)};
}

HttpRequest user_request(const std::string& base_url, std::string_view pg_token) {
    return HttpRequest{.method = HttpMethod::Get, .url = base_url + "/user/me", .headers = {bearer(pg_token)}};
}

HttpRequest exchange_request(const std::string& base_url, std::string_view access_token) {
    return HttpRequest{.method = HttpMethod::Post,
                       .url = base_url + "/oauth/pg_token",
                       .headers = {bearer(access_token), content_type("application/json")},
                       .body = "{}"};
}

// Ends once the status is known: the body means nothing to a sign-out, and a service
// that stalls it must not hold the account lock.
HttpRequest logout_request(const std::string& base_url, std::string_view token) {
    HttpRequest request{.method = HttpMethod::Post, .url = base_url + "/logout", .headers = {bearer(token)}};
    request.read_body = false;
    return request;
}

PgAuthError unexpected_answer() {
    return PgAuthError::text(std::string(kUnexpectedText));
}

}  // namespace

PgAuthClient::PgAuthClient(std::shared_ptr<core::HttpExchange> client, std::string base_url,
                           OAuthClientSettings settings)
    : client_(std::move(client)), base_url_(std::move(base_url)), settings_(std::move(settings)) {}

// Step 1: trades the email and password for a one-time code, which the service returns inside a
// redirect URL that is only parsed here. The reference parameters are sound because pg_sign_in,
// whose frame holds the strings, stays suspended until this coroutine ends; a caller that did not
// await it at once would leave them dangling.
awaitable<std::expected<std::string, PgAuthError>> PgAuthClient::authorization_code(const std::string& email,
                                                                                   const std::string& password,
                                                                                   const std::string& state,
                                                                                   const std::string& challenge) {
    auto answer = co_await core::send_and_collect(
        *client_, sign_in_request(base_url_, settings_, state, challenge, email, password));
    if (!answer) co_return std::unexpected(PgAuthError::transport());
    // The whole 4xx range counts as refused credentials, 400 and 429 as much as 401. This test
    // must stay ahead of the next one, which would otherwise turn these statuses into the
    // service's own error text.
    if (answer->status >= 400 && answer->status <= 499) co_return std::unexpected(PgAuthError::unauthorized());
    if (!toneharbor::is_2xx(answer->status)) {
        co_return std::unexpected(PgAuthError::text(toneharbor::api_error_text(answer->body)));
    }
    const auto redirect = read_sign_in_redirect(answer->body);
    if (!redirect) co_return std::unexpected(unexpected_answer());
    auto parameters = read_redirect(*redirect);
    // A returned state that differs from the one sent means that the code belongs to another
    // sign-in, so it is dropped.
    if (!parameters || (parameters->state && *parameters->state != state)) {
        co_return std::unexpected(unexpected_answer());
    }
    // The explicit move is needed: a member of a local is not moved implicitly on return, so the
    // code would be copied.
    co_return std::move(parameters->code);
}

// Step 2: trades the code and the verifier for the token pair. Unlike step 1 it has no case of its
// own for 4xx: the password has been accepted by now, so a refusal here is reported with the
// service's text, not as wrong credentials.
awaitable<std::expected<OAuthTokens, PgAuthError>> PgAuthClient::oauth_tokens(const std::string& code,
                                                                             const std::string& verifier) {
    auto answer = co_await core::send_and_collect(*client_, authorization_request(base_url_, settings_, code, verifier));
    if (!answer) co_return std::unexpected(PgAuthError::transport());
    if (!toneharbor::is_2xx(answer->status)) {
        co_return std::unexpected(PgAuthError::text(toneharbor::api_error_text(answer->body)));
    }
    auto tokens = read_oauth_tokens(answer->body);
    if (!tokens) co_return std::unexpected(unexpected_answer());
    co_return std::move(*tokens);
}

// Runs the steps in order and stops at the first failure, except for the profile at the end. The
// email and password are taken by value so that the coroutine frame owns them across each
// suspension.
awaitable<std::expected<toneharbor::SignInResult, PgAuthError>> PgAuthClient::pg_sign_in(std::string email,
                                                                                         std::string password) {
    // One set of values serves both steps: the state and challenge go out with the password, the
    // verifier with the code. Making new ones in between would break the exchange.
    const PkceValues pkce = new_pkce_values();
    auto code = co_await authorization_code(email, password, pkce.state, pkce.challenge);
    if (!code) co_return std::unexpected(std::move(code.error()));
    auto tokens = co_await oauth_tokens(*code, pkce.verifier);
    if (!tokens) co_return std::unexpected(std::move(tokens.error()));
    auto pg_token = co_await exchange_pg_token(tokens->access_token);
    if (!pg_token) {
        // The token errors are narrower than the sign-in errors. Failed also covers a 500 or an
        // unreadable body, so those reach the user as a transport error too.
        co_return std::unexpected(pg_token.error() == PgTokenError::Unauthorized
                                      ? PgAuthError::text("Parrow Gate rejected the session.")
                                      : PgAuthError::transport());
    }
    // The profile is a courtesy: if it cannot be fetched, the sign-in still succeeds with the user
    // fields empty. The pg token is copied into this call, and it must not be moved into the
    // result before the call is made.
    const toneharbor::PgUser user = (co_await fetch_user(*pg_token)).value_or(toneharbor::PgUser{});
    co_return toneharbor::SignInResult{.pg_token = std::move(*pg_token),
                                       .access_token = std::move(tokens->access_token),
                                       .refresh_token = std::move(tokens->refresh_token),
                                       .user_id = user.id,
                                       .email = user.email,
                                       .full_name = user.full_name};
}

awaitable<std::expected<toneharbor::PgUser, PgTokenError>> PgAuthClient::fetch_user(std::string pg_token) {
    auto answer = co_await core::send_and_collect(*client_, user_request(base_url_, pg_token));
    if (!answer) co_return std::unexpected(PgTokenError::Failed);
    // Told apart from other failures because it speaks about the token itself; a timeout or a 500
    // says nothing about whether the token is still good.
    if (answer->status == toneharbor::kStatusUnauthorized) co_return std::unexpected(PgTokenError::Unauthorized);
    if (!toneharbor::is_success_status(answer->status)) co_return std::unexpected(PgTokenError::Failed);
    // read_user has no failure result, so a successful status with an unreadable body gives a user
    // without fields, not an error.
    co_return read_user(answer->body);
}

// Serves as step 3 of the sign-in and on its own for a caller that already holds an access token.
// A success without a readable "token" counts as Failed, so a returned value did come from the
// answer.
awaitable<std::expected<std::string, PgTokenError>> PgAuthClient::exchange_pg_token(std::string access_token) {
    auto answer = co_await core::send_and_collect(*client_, exchange_request(base_url_, access_token));
    if (!answer) co_return std::unexpected(PgTokenError::Failed);
    if (answer->status == toneharbor::kStatusUnauthorized) co_return std::unexpected(PgTokenError::Unauthorized);
    if (!toneharbor::is_2xx(answer->status)) co_return std::unexpected(PgTokenError::Failed);
    auto token = read_pg_token(answer->body);
    if (!token) co_return std::unexpected(PgTokenError::Failed);
    co_return std::move(*token);
}

// Calls send directly instead of send_and_collect, since there is no body to gather. The token is
// taken by value and so outlives the suspension, whatever the caller does with its own copy.
awaitable<void> PgAuthClient::pg_logout(std::string token) {
    // The answer, and any failure, mean nothing to a sign-out.
    (void)co_await client_->send(logout_request(base_url_, token));
}

}  // namespace brindmoor::adapters
