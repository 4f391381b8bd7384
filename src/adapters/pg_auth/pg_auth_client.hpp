#pragma once

// The Parrow Gate account service over HTTPS: sign-in with an authorisation code and PKCE,
// the signed-in user, the exchange of an access token for a pg token, and sign-out.
// Stateless: every sign-in owns its PKCE values. Logs nothing and stores nothing.

#include <memory>
#include <string>

#include "adapters/pg_auth/account_answers.hpp"
#include "adapters/pg_auth/oauth_settings.hpp"
#include "core/http_exchange.hpp"
#include "toneharbor/pg_auth_port.hpp"

namespace brindmoor::adapters {

class PgAuthClient final : public toneharbor::PgAuthPort {
  public:
    // `client` must give every request a 15-second limit.
    PgAuthClient(std::shared_ptr<core::HttpExchange> client, std::string base_url, OAuthClientSettings settings);

    boost::asio::awaitable<std::expected<toneharbor::SignInResult, toneharbor::PgAuthError>> pg_sign_in(
        std::string email, std::string password) override;
    boost::asio::awaitable<std::expected<toneharbor::PgUser, toneharbor::PgTokenError>> fetch_user(
        std::string pg_token) override;
    boost::asio::awaitable<std::expected<std::string, toneharbor::PgTokenError>> exchange_pg_token(
        std::string access_token) override;
    boost::asio::awaitable<void> pg_logout(std::string token) override;

  private:
    boost::asio::awaitable<std::expected<std::string, toneharbor::PgAuthError>> authorization_code(
        const std::string& email, const std::string& password, const std::string& state,
        const std::string& challenge);
    boost::asio::awaitable<std::expected<OAuthTokens, toneharbor::PgAuthError>> oauth_tokens(
        const std::string& code, const std::string& verifier);

    std::shared_ptr<core::HttpExchange> client_;
    std::string base_url_;
    OAuthClientSettings settings_;
};

}  // namespace brindmoor::adapters
