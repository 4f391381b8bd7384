#pragma once

// The Parrow Gate account service as the account controller sees it.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace brindmoor::toneharbor {

struct SignInResult {
    std::string pg_token;
    std::string access_token;
    std::string refresh_token;
    std::optional<std::string> user_id{};
    std::optional<std::string> email{};
    std::optional<std::string> full_name{};

    friend bool operator==(const SignInResult&, const SignInResult&) = default;
};

struct PgUser {
    std::optional<std::string> id{};
    std::optional<std::string> email{};
    std::optional<std::string> full_name{};

    friend bool operator==(const PgUser&, const PgUser&) = default;
};

// Why a sign-in failed: the e-mail and password were refused, the service explained
// (a sentence for the user), or the service could not be reached.
struct PgAuthError {
    enum class Kind : std::uint8_t { Unauthorized, Message, Transport };
    Kind kind = Kind::Transport;
    std::string message{};  // Message only

    static PgAuthError unauthorized() { return {Kind::Unauthorized, {}}; }
    static PgAuthError text(std::string message) { return {Kind::Message, std::move(message)}; }
    static PgAuthError transport() { return {Kind::Transport, {}}; }

    friend bool operator==(const PgAuthError&, const PgAuthError&) = default;
};

// Unauthorized: the session is dead. Failed: anything else; the session may still be good.
enum class PgTokenError : std::uint8_t { Unauthorized, Failed };

class PgAuthPort {
  public:
    virtual ~PgAuthPort() = default;

    virtual boost::asio::awaitable<std::expected<SignInResult, PgAuthError>> pg_sign_in(std::string email,
                                                                                         std::string password) = 0;
    virtual boost::asio::awaitable<std::expected<PgUser, PgTokenError>> fetch_user(std::string pg_token) = 0;
    virtual boost::asio::awaitable<std::expected<std::string, PgTokenError>> exchange_pg_token(
        std::string access_token) = 0;
    // Never fails.
    virtual boost::asio::awaitable<void> pg_logout(std::string token) = 0;
};

}  // namespace brindmoor::toneharbor
