/*
 * Builds the single-line text of the log. format_terminated_line joins a time of day, a target and
 * a message, and sends the last two through append_escaped, so the closing line feed is the only
 * one in the result. Escaping tests the multi-byte controls first and single bytes after them.
 * cap_text is a separate step for the caller to run before formatting, so its limit counts bytes
 * before they are escaped. The functions share no state.
 */
#include "durud/diag/line_format.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace brindmoor::diag {
namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;  // 100 ns

// Needs a value from 0 to 99: 7 gives "07", but 100 would give ':' as its first character.
void append_two_digits(std::string& out, std::int64_t value) {
    out.push_back(static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

// U+0080..U+009F in UTF-8 (0xC2 0x80..0x9F): NEL among them ends a line for some readers.
bool is_c1_control_at(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xC2 &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

// The code point of a three-byte UTF-8 sequence at i that a reader may take for a line
// break (U+2028, U+2029) or that reorders the text shown around it (the bidirectional
// embeddings, overrides and isolates U+202A..U+202E, U+2066..U+2069); 0 otherwise.
char32_t layout_control_at(std::string_view text, std::size_t i) {
    // A sequence cut off by the end of the text is no match; append_escaped then copies its bytes
    // as they are.
    if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xE2) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[i + 1]);
    const auto third = static_cast<unsigned char>(text[i + 2]);
    if ((second == 0x80 && third >= 0xA8 && third <= 0xAE) ||
        (second == 0x81 && third >= 0xA6 && third <= 0xA9)) {
        // Each continuation byte gives its low six bits: E2 80 AE is 0x2000 + 0 + 0x2E = U+202E,
        // and E2 81 A6 is 0x2000 + 0x40 + 0x26 = U+2066.
        return 0x2000 + ((second & 0x3F) << 6) + (third & 0x3F);
    }
    return 0;
}

}  // namespace

void append_hex_byte(std::string& out, unsigned char byte) {
    static constexpr std::array<char, 16> kDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
}

std::string format_time_of_day(std::chrono::system_clock::time_point instant) {
    // Without the clamp, an instant before the epoch would give negative remainders and break the
    // digit arithmetic below.
    const std::int64_t ticks =
        std::max<std::int64_t>(0, std::chrono::duration_cast<Ticks>(instant.time_since_epoch()).count());
    const std::int64_t seconds = ticks / 10'000'000;
    const std::int64_t rest = ticks % 10'000'000;
    // A rest of 429,999 ticks is 42.9999 ms and becomes 42, printed as "042".
    const std::int64_t millis = rest / 10'000;

    std::string out;
    out.reserve(12);
    append_two_digits(out, (seconds / 3600) % 24);
    out.push_back(':');
    append_two_digits(out, (seconds / 60) % 60);
    out.push_back(':');
    append_two_digits(out, seconds % 60);
    out.push_back('.');
    out.push_back(static_cast<char>('0' + millis / 100));
    append_two_digits(out, millis % 100);
    return out;
}

void append_escaped(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (is_c1_control_at(text, i)) {
            out += "\\u00";
            append_hex_byte(out, static_cast<unsigned char>(text[++i]));
            continue;
        }
        if (const char32_t code_point = layout_control_at(text, i)) {
            out += "\\u";
            append_hex_byte(out, static_cast<unsigned char>(code_point >> 8));
            append_hex_byte(out, static_cast<unsigned char>(code_point & 0xFF));
            i += 2;
            continue;
        }
        // Bytes from 0x80 up pass here too, so ordinary multi-byte characters are copied
        // unchanged, one byte at a time.
        if (byte >= 0x20 && byte != 0x7F) {
            out.push_back(c);
            continue;
        }
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\x";
                append_hex_byte(out, byte);
                break;
        }
    }
}

std::string cap_text(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return std::string(text);
    }
    // The marker takes 14 bytes in UTF-8, so a limit of 16,384 keeps at most 16,370 bytes of text.
    // keep stays below text.size(), which makes reading text[keep] valid.
    std::size_t keep = max_bytes > kTruncationMarker.size() ? max_bytes - kTruncationMarker.size() : 0;
    // Back off to the start of the character the cut would split (continuation bytes are 10xxxxxx).
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    std::string capped(text.substr(0, keep));
    capped += kTruncationMarker;
    return capped;
}

std::string format_terminated_line(std::chrono::system_clock::time_point instant, std::string_view target,
                                   std::string_view message) {
    std::string line = format_time_of_day(instant);
    // The 5 counts " [", "] " and the line feed. Escapes can make the line longer, and the string
    // then grows as usual.
    line.reserve(line.size() + target.size() + message.size() + 5);
    line += " [";
    append_escaped(line, target);
    line += "] ";
    append_escaped(line, message);
    line.push_back('\n');
    return line;
}

}  // namespace brindmoor::diag
