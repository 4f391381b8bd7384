#pragma once

#include <cstdint>
#include <string>

namespace brindmoor::mellix {

enum class AssistantErrorKind : std::uint8_t {
    SessionExpired = 0,
    RateLimited = 1,
    Unavailable = 2,
    Failed = 3,
    TimedOut = 4,
    Service = 5,
    Unreadable = 6,
};

// The failure of one assistant exchange; a Service failure carries the service's own text.
struct AssistantError {
    AssistantErrorKind kind = AssistantErrorKind::Failed;
    std::string service_text{};

    friend bool operator==(const AssistantError&, const AssistantError&) = default;
};

// The chat line that shows the failure.
std::string assistant_error_text(const AssistantError& error);

}  // namespace brindmoor::mellix
