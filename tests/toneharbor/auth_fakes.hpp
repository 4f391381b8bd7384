#pragma once

// Fakes of what the account controller stands on: the credential store, the preferences,
// the wall clock and the account service (answers scripted per operation, the sign-in and
// the sign-out optionally delayed on virtual time).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/preferences.hpp"
#include "core/secret_store.hpp"
#include "runtime/timer.hpp"
#include "toneharbor/pg_auth_port.hpp"

namespace brindmoor::toneharbor::testing {

// The credential store as a map. Like the keychain, it can be slow: the call named by
// `hold` ("get pg_token", "set access_token", "remove refresh_token", ...) waits until the
// store is interrupted, as the exit does, and then ends "interrupted", having been carried
// out anyway when `carry_out_held` is set (the service had the request already). From the
// interruption on, every call ends "interrupted" at once and changes nothing.
class MapSecretStore final : public core::SecretStore {
  public:
    std::expected<std::optional<std::string>, core::SecretStoreError> get(std::string_view key) override {
        std::unique_lock lock(mutex_);
        if (wait_if_held(lock, "get", key) != Ending::normally) return interrupted();
        const auto found = entries.find(std::string(key));
        if (found == entries.end()) return std::nullopt;
        return found->second;
    }
    std::expected<void, core::SecretStoreError> set(std::string_view key, std::string_view value) override {
        std::unique_lock lock(mutex_);
        const Ending ending = wait_if_held(lock, "set", key);
        if (ending == Ending::normally && failing_key && *failing_key == key) {
            return std::unexpected(core::SecretStoreError::failed("Could not write to the keychain: denied"));
        }
        if (ending != Ending::interrupted) entries[std::string(key)] = std::string(value);
        if (ending != Ending::normally) return interrupted();
        return {};
    }
    std::expected<void, core::SecretStoreError> remove(std::string_view key) override {
        std::unique_lock lock(mutex_);
        const Ending ending = wait_if_held(lock, "remove", key);
        if (ending != Ending::interrupted) entries.erase(std::string(key));
        if (ending != Ending::normally) return interrupted();
        return {};
    }

    // True once the held call has come, within `deadline`.
    bool wait_until_held(std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, deadline, [this] { return holding_; });
    }
    void interrupt() {
        const std::lock_guard lock(mutex_);
        interrupted_ = true;
        changed_.notify_all();
    }

    std::map<std::string, std::string> entries;
    std::optional<std::string> failing_key;  // writes of this key fail
    std::optional<std::string> hold;
    bool carry_out_held = false;

  private:
    enum class Ending : std::uint8_t { normally, interrupted, interrupted_once_carried_out };

    static std::unexpected<core::SecretStoreError> interrupted() {
        return std::unexpected(core::SecretStoreError::interrupted());
    }

    // How this call ends; the held call first waits for the interruption.
    Ending wait_if_held(std::unique_lock<std::mutex>& lock, std::string_view call, std::string_view key) {
        if (interrupted_) return Ending::interrupted;
        if (hold != std::string(call) + " " + std::string(key)) return Ending::normally;
        holding_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return interrupted_; });
        return carry_out_held ? Ending::interrupted_once_carried_out : Ending::interrupted;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;      // guarded by mutex_
    bool interrupted_ = false;  // guarded by mutex_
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
        if (delay && timers) co_await runtime::sleep_for(*timers, *delay);
    }

    std::expected<SignInResult, PgAuthError> sign_in = std::unexpected(PgAuthError::transport());
    std::expected<PgUser, PgTokenError> user = std::unexpected(PgTokenError::Failed);
    std::expected<std::string, PgTokenError> exchange = std::unexpected(PgTokenError::Failed);
    std::vector<std::string> calls;
    // When set, a sign-in and a sign-out wait this long on `timers` before they answer.
    runtime::TimerService* timers = nullptr;
    std::optional<runtime::Duration> delay;
};

}  // namespace brindmoor::toneharbor::testing
