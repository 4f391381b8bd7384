/*
 * Escapes, trims and lower-cases text that comes from outside and may not be valid UTF-8. Trimming
 * decodes whole characters from both ends, so multi-byte white space is removed without cutting a
 * character in half, and malformed bytes are kept as ordinary text.
 */
#include "adapters/ble/text_forms.hpp"

#include <cstdint>
#include <cstdio>

namespace brindmoor::adapters {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// Decodes the UTF-8 character at text[at]; `length` receives its byte count.
// A malformed byte counts as one character (U+FFFD) that is not white space.
char32_t decode_at(std::string_view text, std::size_t at, std::size_t& length) {
    // The lead byte gives the number of continuation bytes and the top bits of the result. For C2
    // A0, extra is 1 and c starts as 0x02; the loop then makes 0x02 << 6 | 0x20 = 0xA0, a no-break
    // space.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t extra = 0;
    char32_t c = lead;
    if (lead >= 0xf0 && lead < 0xf8) {
        extra = 3;
        c = lead & 0x07;
    } else if (lead >= 0xe0) {
        extra = 2;
        c = lead & 0x0f;
    } else if (lead >= 0xc0) {
        extra = 1;
        c = lead & 0x1f;
    }
    constexpr char32_t malformed = 0xfffd;
    // Rejects invalid lead bytes, stray continuation bytes and sequences cut off by the end of the
    // text before the loop reads ahead. A length of 1 keeps callers moving forward.
    if (lead >= 0xf8 || (lead >= 0x80 && lead < 0xc0) || at + extra >= text.size()) {
        length = 1;
        return lead < 0x80 ? lead : malformed;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80) {
            length = 1;
            return malformed;
        }
        c = c << 6 | (next & 0x3f);
    }
    length = extra + 1;
    return c;
}

// Start of the character that ends just before `end`.
std::size_t previous_start(std::string_view text, std::size_t end) {
    // Needs `end` above 0. It steps back over continuation bytes, at most four bytes in total, the
    // longest UTF-8 form.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80) --start;
    return start;
}

}  // namespace

std::string debug_quoted(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\t': quoted += "\\t"; break;
            case '\0': quoted += "\\0"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    char escaped[12];
                    std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(byte));
                    quoted += escaped;
                } else {
                    quoted.push_back(c);
                }
        }
    }
    quoted.push_back('"');
    return quoted;
}

std::string debug_optional(const std::optional<std::string>& text) {
    return text ? "Some(" + debug_quoted(*text) + ")" : "None";
}

// The result is a view into `text`, so the caller must keep that text alive.
std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t length = 0;
        if (!is_white_space(decode_at(text, begin, length))) break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = previous_start(text, end);
        std::size_t length = 0;
        const char32_t c = decode_at(text, start, length);
        // The decoded character must end exactly at `end`. With "a" followed by a stray 0x80, the
        // step back lands on "a" with length 1, which falls short, so trimming stops and the byte
        // stays.
        if (start + length != end || !is_white_space(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Plain range arithmetic does not depend on the locale and leaves the bytes of multi-byte
        // characters alone.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace brindmoor::adapters
