/*
 * Maps each kind of assistant failure to the line shown in the chat, which is fixed text for all
 * but the service's own message.
 */
#include "mellix/assistant_error.hpp"

namespace brindmoor::mellix {

std::string assistant_error_text(const AssistantError& error) {
    switch (error.kind) {
        case AssistantErrorKind::SessionExpired: return "Session expired. Please sign in again.";
        case AssistantErrorKind::RateLimited: return "Too many requests. Wait a moment before trying again.";
        case AssistantErrorKind::Unavailable: return "Mellix is temporarily unavailable. Try again later.";
        case AssistantErrorKind::Failed: return "Something went wrong. Try again.";
        case AssistantErrorKind::TimedOut: return "The assistant took too long to answer. Try again.";
        case AssistantErrorKind::Service: return error.service_text;
        // Leaves the switch for the final return, which also answers for a value outside the
        // listed kinds, so the function always returns a text.
        case AssistantErrorKind::Unreadable: break;
    }
    return "The assistant sent something Brindmoor couldn't read. Try again.";
}

}  // namespace brindmoor::mellix
