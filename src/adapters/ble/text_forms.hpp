#pragma once

// Text forms of the transport's log lines and of names the amps advertise.

#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::adapters {

// The text between double quotes with quotes, backslashes and control characters
// escaped (\" \\ \n \r \t \0, others as \u{hex}), so an advertised name can never
// break a log line.
std::string debug_quoted(std::string_view text);

// Some("…") with the text in debug_quoted form, or None.
std::string debug_optional(const std::optional<std::string>& text);

// `text` without leading and trailing Unicode white space (UTF-8).
std::string_view trim_white_space(std::string_view text);

// True when every character is Unicode white space (also for the empty text).
bool is_blank(std::string_view text);

// ASCII letters in lower case, everything else unchanged. For the name tests of
// the recognition rule ("durud", "audio") this equals full Unicode lower-casing:
// no other character lower-cases to a run of ASCII letters.
std::string lower_ascii(std::string_view text);

}  // namespace brindmoor::adapters
