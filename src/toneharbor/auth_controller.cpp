/*
 * Runs the account's life cycle as coroutines that move three secrets between the service port and
 * the keychain and publish each change through one watched state. The public coroutines hold
 * operation_lock_ across their waits; the private helpers do not take it and rely on their caller
 * holding it. Sign-in and sign-out set a mark in the preferences before they change the keychain,
 * which lets restore_session recognise a change that was cut short. A stored token the service
 * refuses ends the session, while an unreachable service leaves the stored tokens for a later try.
 */
#include "toneharbor/auth_controller.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "durud/codec/text_trim.hpp"
#include "toneharbor/token_expiry.hpp"

namespace brindmoor::toneharbor {
namespace {

constexpr std::string_view kPgToken = "pg_token";
constexpr std::string_view kAccessToken = "access_token";
constexpr std::string_view kRefreshToken = "refresh_token";
constexpr std::string_view kLastEmail = "last_email";
constexpr std::string_view kPgUserId = "pg_user_id";
// Kept in the preferences while a sign-out or the writing of a sign-in's tokens is under
// way. The keychain may be too slow to finish before the program ends, so a start that
// finds either ends the stored session instead of restoring it: a sign-out asked for never
// comes back signed in, and half-written tokens are never used.
constexpr std::string_view kSignOutPending = "pg_sign_out_pending";
constexpr std::string_view kSignInPending = "pg_sign_in_pending";

std::string sign_in_failure_text(const PgAuthError& error) {
    switch (error.kind) {
        case PgAuthError::Kind::Unauthorized: return "Invalid email/password combination";
        case PgAuthError::Kind::Message: return error.message;
        // Leaves the switch for the connection text below, which also serves a kind the switch
        // does not name.
        case PgAuthError::Kind::Transport: break;
    }
    return "Could not reach Parrow Gate. Check your internet connection.";
}

// The user id and the remembered email are in the first snapshot already, before restore_session
// has read the keychain; either may be absent.
AuthState initial_state(const core::Preferences& preferences) {
    return AuthState{.userId = preferences.get(kPgUserId),
                     .rememberedEmail = preferences.get(kLastEmail),
                     .phase = AuthPhase::restoring};
}

}  // namespace

AuthController::AuthController(std::shared_ptr<PgAuthPort> port, std::shared_ptr<core::SecretStore> secrets,
                               std::shared_ptr<core::Preferences> preferences, std::shared_ptr<core::Clock> clock)
    : port_(std::move(port)),
      secrets_(std::move(secrets)),
      preferences_(std::move(preferences)),
      clock_(std::move(clock)),
      state_(runtime::Watch<AuthState>::create(initial_state(*preferences_))) {}

std::shared_ptr<AuthController> new_auth_controller(std::shared_ptr<PgAuthPort> port,
                                                    std::shared_ptr<core::SecretStore> secrets,
                                                    std::shared_ptr<core::Preferences> preferences,
                                                    std::shared_ptr<core::Clock> clock) {
    return std::make_shared<AuthController>(std::move(port), std::move(secrets), std::move(preferences),
                                            std::move(clock));
}

AuthState AuthController::read_auth_state() const {
    return state_.snapshot();
}

AuthStatus AuthController::auth_status_view() const {
    return state_.read([](const AuthState& state) { return auth_status_of(state); });
}

runtime::Watch<AuthState>::Receiver AuthController::subscribe() const {
    return state_.subscribe();
}

void AuthController::on_account_end(std::function<void()> listener) {
    const std::lock_guard lock(listener_mutex_);
    account_end_listener_ = std::move(listener);
}

// Changes the phase and, when that leaves signedIn, runs the account-end listener before
// returning. The old phase is compared in the same publish that replaces it: signedIn to signingIn
// counts as an end, signedOut to signingIn does not.
void AuthController::set_phase(AuthPhase phase) {
    bool account_ended = false;
    publish([phase, &account_ended](AuthState& state) {
        account_ended = state.phase == AuthPhase::signedIn && phase != AuthPhase::signedIn;
        state.phase = phase;
    });
    if (!account_ended) return;
    std::function<void()> listener;
    {
        // The listener is copied out so that it runs with the mutex released; a slow one then does
        // not hold up on_account_end.
        const std::lock_guard lock(listener_mutex_);
        listener = account_end_listener_;
    }
    if (listener) listener();
}

void AuthController::fail_sign_in(std::string message) {
    // The error is published ahead of the phase, so a reader that sees signedOut can already find
    // the reason.
    publish([&message](AuthState& state) { state.error = std::move(message); });
    set_phase(AuthPhase::signedOut);
}

// A missing or blank id changes nothing. For example " 42 " is kept as "42", while "  " trims to
// nothing and is ignored.
void AuthController::store_pg_user_id(const std::optional<std::string>& id) {
    if (!id) return;
    const std::string_view trimmed = durud::trim_unicode_whitespace(*id);
    if (trimmed.empty()) return;
    preferences_->set(kPgUserId, trimmed);
    publish([trimmed](AuthState& state) { state.userId = std::string(trimmed); });
}

void AuthController::clear_pg_user_id() {
    preferences_->remove(kPgUserId);
    publish([](AuthState& state) { state.userId.reset(); });
}

AuthController::Cleared AuthController::clear_stored_tokens() {
    bool all_removed = true;
    for (const std::string_view key : {kPgToken, kAccessToken, kRefreshToken}) {
        if (auto removed = secrets_->remove(key); !removed) {
            // The program is ending, so the remaining keys are left alone. Callers must return on
            // this answer without writing anything more, preferences included.
            if (removed.error().was_interrupted()) return Cleared::interrupted;
            all_removed = false;
        }
    }
    return all_removed ? Cleared::all : Cleared::not_all;
}

// Ends the session locally, with no logout call, because the service has already refused it. The
// secrets go first: if their removal is interrupted, the user id and the phase stay as they are.
// The remembered email is kept.
void AuthController::drop_refused_session() {
    if (clear_stored_tokens() == Cleared::interrupted) return;
    clear_pg_user_id();
    publish([](AuthState& state) {
        state.accountEmail.reset();
        state.fullName.reset();
    });
    set_phase(AuthPhase::signedOut);
}

std::expected<void, core::SecretStoreError> AuthController::store_tokens(const SignInResult& result) {
    const std::array<std::pair<std::string_view, const std::string*>, 3> secrets{
        {{kPgToken, &result.pg_token}, {kAccessToken, &result.access_token}, {kRefreshToken, &result.refresh_token}}};
    for (const auto& [key, value] : secrets) {
        if (auto written = secrets_->set(key, *value); !written) {
            // An earlier sign-in's tokens must not outlive a half-written new one.
            if (!written.error().was_interrupted() && clear_stored_tokens() == Cleared::interrupted) {
                // Reported as interrupted although the write failed for another reason: sign_in
                // then leaves its pending mark in place, and the next start finishes the removal.
                return std::unexpected(core::SecretStoreError::interrupted());
            }
            return written;
        }
    }
    return {};
}

void AuthController::clear_pending_marks() {
    // Both marks go, because ending the stored session settles a half-written sign-in as well as a
    // sign-out.
    for (const std::string_view key : {kSignOutPending, kSignInPending}) {
        if (preferences_->get(key)) preferences_->remove(key);
    }
}

// Shared by sign_out and by a start that finds a pending mark.
boost::asio::awaitable<void> AuthController::end_stored_session() {
    auto token = secrets_->get(kPgToken);
    // A failed read returns with the marks still set, so the next start goes through these steps
    // again.
    if (!token) co_return;
    // The service is told first, while the token can still be read. No answer is examined here, so
    // the local removal does not depend on it.
    if (*token) co_await port_->pg_logout(std::move(**token));
    // Returning here keeps the marks, which are cleared only below; the next start then repeats
    // the removal.
    if (clear_stored_tokens() == Cleared::interrupted) co_return;
    clear_pending_marks();
    clear_pg_user_id();
    publish([](AuthState& state) {
        state.accountEmail.reset();
        state.fullName.reset();
        state.error.reset();
    });
    set_phase(AuthPhase::signedOut);
}

boost::asio::awaitable<bool> AuthController::sign_in(std::string email, std::string password) {
    const auto lock = co_await operation_lock_.lock();
    const std::string trimmed(durud::trim_unicode_whitespace(email));
    publish([](AuthState& state) { state.error.reset(); });
    // Coming from signedIn, this ends the previous account: its listener runs before the service
    // is asked about the new one.
    set_phase(AuthPhase::signingIn);

    auto signed_in = co_await port_->pg_sign_in(trimmed, std::move(password));
    if (!signed_in) {
        fail_sign_in(sign_in_failure_text(signed_in.error()));
        co_return false;
    }
    // Set before the first secret is written and removed only when store_tokens returns
    // uninterrupted. A mark found at start-up therefore means the three secrets may not belong
    // together.
    preferences_->set(kSignInPending, "true");
    auto stored = store_tokens(*signed_in);
    // Interrupted: the program is ending and the keychain may still be writing; nothing
    // more is written, and the next start ends the half-stored session.
    if (!stored && stored.error().was_interrupted()) co_return false;
    // The mark goes after an ordinary failure too, since store_tokens has by then tried to remove
    // every token.
    preferences_->remove(kSignInPending);
    if (!stored) {
        fail_sign_in("Could not save the session: " + stored.error().message);
        co_return false;
    }
    preferences_->set(kLastEmail, trimmed);
    store_pg_user_id(signed_in->user_id);
    // The account's details are published before the phase, so a reader that sees signedIn can
    // also see whose account it is. The service's email wins over the typed one.
    publish([&](AuthState& state) {
        state.accountEmail = signed_in->email.value_or(trimmed);
        state.fullName = signed_in->full_name;
        state.rememberedEmail = trimmed;
    });
    set_phase(AuthPhase::signedIn);
    co_return true;
}

boost::asio::awaitable<void> AuthController::sign_out() {
    // Noted before anything waits, so that a sign-out still waiting or under way when the
    // program ends is finished at the next start.
    preferences_->set(kSignOutPending, "true");
    const auto lock = co_await operation_lock_.lock();
    co_await end_stored_session();
}

boost::asio::awaitable<void> AuthController::restore_session() {
    const auto lock = co_await operation_lock_.lock();
    if (preferences_->get(kSignOutPending) || preferences_->get(kSignInPending)) {
        co_await end_stored_session();
        co_return;
    }
    auto stored = secrets_->get(kPgToken);
    if (!stored) co_return;
    auto token = std::move(*stored);
    if (!token) {
        set_phase(AuthPhase::signedOut);
        co_return;
    }
    if (token_expiry(*token, clock_->now())) {
        auto renewed = co_await refresh_pg_token();
        if (!renewed) {
            // Only a refusal erases the tokens. After another failure they stay in the keychain
            // with the phase at signedOut, and a later start can try them again.
            if (renewed.error() == PgTokenError::Unauthorized) {
                if (clear_stored_tokens() == Cleared::interrupted) co_return;
                clear_pg_user_id();
            }
            set_phase(AuthPhase::signedOut);
            co_return;
        }
        token = std::move(*renewed);
    }
    // The fetch also shows whether the service still accepts the token. Success signs in with the
    // details it returned, a refusal erases the session, and another failure falls through to the
    // last branch.
    auto user = co_await port_->fetch_user(std::move(*token));
    if (user) {
        store_pg_user_id(user->id);
        publish([&user](AuthState& state) {
            state.accountEmail = user->email ? user->email : state.rememberedEmail;
            state.fullName = user->full_name;
        });
        set_phase(AuthPhase::signedIn);
    } else if (user.error() == PgTokenError::Unauthorized) {
        if (clear_stored_tokens() == Cleared::interrupted) co_return;
        clear_pg_user_id();
        set_phase(AuthPhase::signedOut);
    } else {
        // The service neither accepted nor refused the token, as when the network is down, so the
        // user stays signed in under the remembered email.
        publish([](AuthState& state) { state.accountEmail = state.rememberedEmail; });
        set_phase(AuthPhase::signedIn);
    }
}

// Exchanges the stored access token for a new pg token; the refresh token plays no part. Changing
// the phase or clearing tokens after an error is left to the caller.
boost::asio::awaitable<std::expected<std::string, PgTokenError>> AuthController::refresh_pg_token() {
    auto access_token = secrets_->get(kAccessToken);
    // An interrupted read ends the renewal as an unreachable service does: nothing is written.
    if (!access_token) co_return std::unexpected(PgTokenError::Failed);
    // With no access token there is nothing to exchange, so callers treat this as a refusal and
    // end the session.
    if (!*access_token) co_return std::unexpected(PgTokenError::Unauthorized);
    auto renewed = co_await port_->exchange_pg_token(std::move(**access_token));
    // The write's result is dropped: the caller gets the new token even when the keychain did not
    // take it.
    if (renewed) (void)secrets_->set(kPgToken, *renewed);
    co_return renewed;
}

boost::asio::awaitable<std::optional<std::string>> AuthController::valid_pg_token() {
    const auto lock = co_await operation_lock_.lock();
    auto stored = secrets_->get(kPgToken);
    if (!stored) co_return std::nullopt;
    auto token = std::move(*stored);
    // One return for two cases: with nothing stored the optional is empty, and a token not yet due
    // for renewal goes out unchanged.
    if (!token || !token_expiry(*token, clock_->now())) co_return token;
    auto renewed = co_await refresh_pg_token();
    if (renewed) {
        // The state stays the same, but the publish still wakes the subscribers, so they hear of
        // the renewal.
        publish([](AuthState&) {});
        co_return std::move(*renewed);
    }
    if (renewed.error() == PgTokenError::Unauthorized) {
        drop_refused_session();
        co_return std::nullopt;
    }
    // The renewal failed without a refusal, so the old token is handed out; the service may still
    // accept it.
    co_return token;
}

boost::asio::awaitable<bool> AuthController::force_refresh_pg_token() {
    const auto lock = co_await operation_lock_.lock();
    auto stored = secrets_->get(kPgToken);
    if (!stored || !*stored) co_return false;
    auto renewed = co_await refresh_pg_token();
    if (renewed) {
        publish([](AuthState&) {});
        co_return true;
    }
    // Another failure leaves the session and its stored tokens as they were.
    if (renewed.error() == PgTokenError::Unauthorized) drop_refused_session();
    co_return false;
}

}  // namespace brindmoor::toneharbor
