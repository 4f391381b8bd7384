#pragma once

// Fakes of what the account controller stands on: the credential store, the preferences,
// the wall clock and the account service (answers scripted per operation, optionally
// delayed on virtual time).

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/preferences.hpp"
#include "core/secret_store.hpp"
#include "runtime/timer.hpp"
#include "toneharbor/pg_auth_port.hpp"

namespace brindmoor::toneharbor::testing {

class MapSecretStore final : public core::SecretStore {
  public:
    std::optional<std::string> get(std::string_view key) override {
        const auto found = entries.find(std::string(key));
        if (found == entries.end()) return std::nullopt;
        return found->second;
    }
    std::expected<void, std::string> set(std::string_view key, std::string_view value) override {
        if (failing_key && *failing_key == key) return std::unexpected(std::string("Could not write to the keychain: denied"));
        entries[std::string(key)] = std::string(value);
        return {};
    }
    std::expected<void, std::string> remove(std::string_view key) override {
        entries.erase(std::string(key));
        return {};
    }

    std::map<std::string, std::string> entries;
    std::optional<std::string> failing_key;  // writes of this key fail
};

class MapPreferences final : public core::Preferences {
  public:
    std::optional<std::string> get(std::string_view key) const override {
        const auto found = entries.find(std::string(key));
        if (found == entries.end()) return std::nullopt;
        return found->second;
    }
    void set(std::string_view key, std::string_view value) override { entries[std::string(key)] = std::string(value); }
    void remove(std::string_view key) override { entries.erase(std::string(key)); }

    std::map<std::string, std::string> entries;
};

class FixedClock final : public core::Clock {
  public:
    explicit FixedClock(double now) : now_(now) {}
    double now() const override { return now_; }

  private:
    double now_;
};

// Answers from the scripted values (the last one repeats); records every call.
class ScriptedAuthPort final : public PgAuthPort {
  public:
    boost::asio::awaitable<std::expected<SignInResult, PgAuthError>> pg_sign_in(std::string email,
                                                                                 std::string password) override {
        calls.push_back("pg_sign_in " + email + " " + password);
        if (delay && timers) co_await runtime::sleep_for(*timers, *delay);
        co_return sign_in;
    }
    boost::asio::awaitable<std::expected<PgUser, PgTokenError>> fetch_user(std::string pg_token) override {
        calls.push_back("fetch_user " + pg_token);
        co_return user;
    }
    boost::asio::awaitable<std::expected<std::string, PgTokenError>> exchange_pg_token(
        std::string access_token) override {
        calls.push_back("exchange_pg_token " + access_token);
        co_return exchange;
    }
    boost::asio::awaitable<void> pg_logout(std::string token) override {
        calls.push_back("pg_logout " + token);
        co_return;
    }

    std::expected<SignInResult, PgAuthError> sign_in = std::unexpected(PgAuthError::transport());
    std::expected<PgUser, PgTokenError> user = std::unexpected(PgTokenError::Failed);
    std::expected<std::string, PgTokenError> exchange = std::unexpected(PgTokenError::Failed);
    std::vector<std::string> calls;
    // When set, a sign-in waits this long on `timers` before it answers.
    runtime::TimerService* timers = nullptr;
    std::optional<runtime::Duration> delay;
};

}  // namespace brindmoor::toneharbor::testing
