#pragma once

// The sign-in state the account controller publishes, and the page's view of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::toneharbor {

enum class AuthPhase : std::uint8_t { restoring, signedOut, signingIn, signedIn };

// "restoring", "signedOut", "signingIn" or "signedIn".
std::string_view auth_phase_text(AuthPhase phase);

struct AuthState {
    std::optional<std::string> accountEmail{};
    std::optional<std::string> fullName{};
    std::optional<std::string> userId{};  // never shown to the page
    std::optional<std::string> rememberedEmail{};
    std::optional<std::string> error{};
    AuthPhase phase = AuthPhase::restoring;

    friend bool operator==(const AuthState&, const AuthState&) = default;
};

// What the page sees of the sign-in (the `pg:auth` event and `pg_status`).
struct AuthStatus {
    AuthPhase phase = AuthPhase::restoring;
    std::optional<std::string> accountEmail{};
    std::optional<std::string> fullName{};
    std::optional<std::string> rememberedEmail{};
    std::optional<std::string> error{};

    friend bool operator==(const AuthStatus&, const AuthStatus&) = default;
};

AuthStatus auth_status_of(const AuthState& state);

// {"phase","isSignedIn","isRestoring","isSigningIn","accountEmail","fullName","rememberedEmail","error"}.
std::string write_auth_status(const AuthStatus& status);

}  // namespace brindmoor::toneharbor
