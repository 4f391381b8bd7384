#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace brindmoor::diag {

// "HH:MM:SS.mmm" of the UTC time of day, milliseconds truncated; an instant before
// 1970-01-01 gives "00:00:00.000".
std::string format_time_of_day(std::chrono::system_clock::time_point instant);

// Appends the byte as two lower-case hexadecimal digits.
void append_hex_byte(std::string& out, unsigned char byte);

// Appends text to out with every control character written as a visible escape:
// \n, \r, \t, other bytes below 0x20 and 0x7F as \xHH, the UTF-8 controls
// U+0080..U+009F as \u00HH, and the line and paragraph separators U+2028, U+2029 and
// the bidirectional controls U+202A..U+202E, U+2066..U+2069 as \uHHHH. So a message
// can never start a line of its own in the file, reorder what a reader sees of it,
// or drive the terminal it is echoed to.
void append_escaped(std::string& out, std::string_view text);

// The most bytes of a message the log keeps; longer ones are cut by cap_text.
inline constexpr std::size_t kMessageByteLimit = 16 * 1024;

// Marks a text that cap_text cut short.
inline constexpr std::string_view kTruncationMarker = "\u2026[truncated]";

// text when it has at most max_bytes bytes; otherwise its longest prefix that ends on
// a UTF-8 character boundary and leaves room for kTruncationMarker, followed by the
// marker, so the result never exceeds max_bytes (nor the marker's own length).
std::string cap_text(std::string_view text, std::size_t max_bytes);

// "<time of day> [<target>] <message>" followed by a line feed.
std::string format_terminated_line(std::chrono::system_clock::time_point instant, std::string_view target,
                                   std::string_view message);

}  // namespace brindmoor::diag
