#pragma once

// The one owner of the user's Parrow Gate sign-in: signs in and out, restores the stored
// session at start-up and hands out the Parrow Gate token, renewed before it expires.
//
// Every operation that reaches the account service holds one FIFO lock from its first
// step to its last, across every wait on the service: operations run one at a time in the
// order they were asked for, so a token asked for during a sign-in waits for it.
//
// The credential store is interrupted when the program ends. An operation whose store call
// was interrupted writes nothing more; the next start settles what it left.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/clock.hpp"
#include "core/preferences.hpp"
#include "core/secret_store.hpp"
#include "runtime/async_mutex.hpp"
#include "runtime/watch.hpp"
#include "toneharbor/auth_state.hpp"
#include "toneharbor/pg_auth_port.hpp"

namespace brindmoor::toneharbor {

class AuthController {
  public:
    AuthController(std::shared_ptr<PgAuthPort> port, std::shared_ptr<core::SecretStore> secrets,
                   std::shared_ptr<core::Preferences> preferences, std::shared_ptr<core::Clock> clock);

    AuthController(const AuthController&) = delete;
    AuthController& operator=(const AuthController&) = delete;

    // True when the user is signed in afterwards.
    boost::asio::awaitable<bool> sign_in(std::string email, std::string password);
    boost::asio::awaitable<void> sign_out();
    // Run once at start-up.
    boost::asio::awaitable<void> restore_session();

    // The token for a request, renewed first when it is about to expire; none when signed
    // out or when the service has just refused the session.
    boost::asio::awaitable<std::optional<std::string>> valid_pg_token();
    // Renews whatever the expiry says; true when a new token is stored.
    boost::asio::awaitable<bool> force_refresh_pg_token();

    AuthState read_auth_state() const;
    AuthStatus auth_status_view() const;
    // A reader woken by every publish.
    runtime::Watch<AuthState>::Receiver subscribe() const;

    // Calls `listener` each time a signed-in account ends (the phase leaves signedIn), from
    // within the operation that ends it: no token of a later sign-in is handed out before the
    // listener has returned. It must not call the controller.
    void on_account_end(std::function<void()> listener);

  private:
    enum class Cleared : std::uint8_t { all, not_all, interrupted };

    template <class Change>
    void publish(Change&& change) {
        state_.send_modify(std::forward<Change>(change));
    }
    void set_phase(AuthPhase phase);
    void fail_sign_in(std::string message);
    void store_pg_user_id(const std::optional<std::string>& id);
    void clear_pg_user_id();
    // Removes the three secrets; an ordinary failure does not stop the next removal.
    Cleared clear_stored_tokens();
    void drop_refused_session();
    // Writes the three secrets; on a failure removes every stored token and answers the store's error.
    std::expected<void, core::SecretStoreError> store_tokens(const SignInResult& result);
    // The sign-out's steps: the service is told, the tokens and the user id go.
    boost::asio::awaitable<void> end_stored_session();
    void clear_pending_marks();
    boost::asio::awaitable<std::expected<std::string, PgTokenError>> refresh_pg_token();

    std::shared_ptr<PgAuthPort> port_;
    std::shared_ptr<core::SecretStore> secrets_;
    std::shared_ptr<core::Preferences> preferences_;
    std::shared_ptr<core::Clock> clock_;
    runtime::Watch<AuthState>::Sender state_;
    runtime::AsyncMutex operation_lock_;
    std::mutex listener_mutex_;
    std::function<void()> account_end_listener_;  // guarded by listener_mutex_
};

std::shared_ptr<AuthController> new_auth_controller(std::shared_ptr<PgAuthPort> port,
                                                    std::shared_ptr<core::SecretStore> secrets,
                                                    std::shared_ptr<core::Preferences> preferences,
                                                    std::shared_ptr<core::Clock> clock);

}  // namespace brindmoor::toneharbor
