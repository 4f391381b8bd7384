/*
 * Narrows the controller's AuthState to the AuthStatus meant for the page and writes that as a
 * JSON object. auth_status_of leaves the user id out, so write_auth_status has none to write. The
 * phase goes out as a name and again as three flags worked out from it, so the two cannot
 * disagree; signedOut is the phase for which all three are false.
 */
#include "toneharbor/auth_state.hpp"

#include "toneharbor/json_fields.hpp"

namespace brindmoor::toneharbor {
std::string_view auth_phase_text(AuthPhase phase) {
    switch (phase) {
        case AuthPhase::restoring: return "restoring";
        case AuthPhase::signedOut: return "signedOut";
        case AuthPhase::signingIn: return "signingIn";
        case AuthPhase::signedIn: return "signedIn";
    }
    // Reached only by a value outside the four phases, since each of them returns above.
    return "signedOut";
}

AuthStatus auth_status_of(const AuthState& state) {
    return AuthStatus{.phase = state.phase,
                      .accountEmail = state.accountEmail,
                      .fullName = state.fullName,
                      .rememberedEmail = state.rememberedEmail,
                      .error = state.error};
}

std::string write_auth_status(const AuthStatus& status) {
    // The writer fills this string as it goes, so it is complete only after end_object.
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("phase");
    writer.string(auth_phase_text(status.phase));
    writer.key("isSignedIn");
    writer.boolean(status.phase == AuthPhase::signedIn);
    writer.key("isRestoring");
    writer.boolean(status.phase == AuthPhase::restoring);
    writer.key("isSigningIn");
    writer.boolean(status.phase == AuthPhase::signingIn);
    write_optional_text(writer, "accountEmail", status.accountEmail);
    write_optional_text(writer, "fullName", status.fullName);
    write_optional_text(writer, "rememberedEmail", status.rememberedEmail);
    write_optional_text(writer, "error", status.error);
    writer.end_object();
    return out;
}

}  // namespace brindmoor::toneharbor
