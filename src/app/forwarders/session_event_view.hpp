#pragma once

// What the page and the log see of one amp session event.

#include <optional>
#include <string>
#include <string_view>

#include "durud/session/session_event.hpp"

namespace brindmoor::app {

struct SessionEventView {
    std::string_view event;               // "durud:connection-phase", ...
    std::string payload;                  // JSON
    std::optional<std::string> log_line;  // none for firmware versions, reported tones and state reports
};

SessionEventView session_event_view(const durud::SessionEvent& event);

}  // namespace brindmoor::app
