/*
 * Scans one JSON string from its opening quote to just behind its closing quote, checking it and,
 * on request, appending its decoded bytes as UTF-8. scan_string alternates between copying a run
 * of unescaped text and handling the byte that ended it: closing quote, escape or fault. The
 * helpers check raw UTF-8, read escapes and encode their code points. One offset moves forward
 * through it all, and a failure carries an error code with the offset it is reported at.
 */
#include <cstdint>

#include "json/detail/scan.hpp"

namespace brindmoor::json::detail {
namespace {

using Failure = std::unexpected<ScanFailure>;

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` (lead byte 0x80 or above), or 0.
// Overlong forms, encoded surrogates and code points above U+10FFFF are not well-formed.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    // Reads unchecked, so index 0 relies on the caller's `at` lying inside the text, and higher
    // indexes on the length check below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // Only the second byte's range depends on the lead. After E0, 80 to 9F would be overlong;
    // after ED, A0 to BF would encode a surrogate; after F0, 80 to 8F would be overlong; after F4,
    // 90 and up would pass U+10FFFF.
    unsigned char second_min = 0x80;
    unsigned char second_max = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII; 80 to BF
    // cannot lead a sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_min = 0xA0;
        if (lead == 0xED) second_max = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_min = 0x90;
        if (lead == 0xF4) second_max = 0x8F;
    } else {
        return 0;
    }
    // Must come before byte(1) is read, as a sequence may be cut off by the end of the text.
    if (text.size() - at < length) return 0;
    if (byte(1) < second_min || byte(1) > second_max) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!is_continuation(byte(i))) return 0;
    }
    return length;
}

// Expects a code point up to U+10FFFF that is no surrogate and does not check this. U+20AC takes
// the three-byte branch: 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C, giving E2 82 AC.
void append_utf8(std::string& out, std::uint32_t code_point) {
    const auto put = [&](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xC0 | (code_point >> 6));
        put(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        put(0xE0 | (code_point >> 12));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    } else {
        put(0xF0 | (code_point >> 18));
        put(0x80 | ((code_point >> 12) & 0x3F));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
}

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the four hexadecimal digits at `at` (just behind "\u").
std::expected<std::uint32_t, ScanFailure> read_hex4(std::string_view text, std::size_t at) {
    std::uint32_t unit = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        // Tested per digit, so a bad digit before the end wins: `1g` fails at the g, while `12`
        // followed by the end of the text fails as end of input.
        if (i >= text.size()) return Failure({ErrorCode::end_of_input, text.size()});
        const int digit = hex_digit_value(text[i]);
        if (digit < 0) return Failure({ErrorCode::invalid_unicode_escape, i});
        unit = unit * 16 + static_cast<std::uint32_t>(digit);
    }
    return unit;
}

bool is_high_surrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Decodes the \u escape whose "u" is at `at`, pairing surrogates; answers the code point
// and moves `at` behind the escape (behind the second escape of a pair).
std::expected<std::uint32_t, ScanFailure> read_unicode_escape(std::string_view text, std::size_t& at) {
    auto unit = read_hex4(text, at + 1);
    if (!unit) return Failure(unit.error());
    // Kept before `at` moves on, since a lone low surrogate is reported at its escape's last
    // digit.
    const std::size_t last_digit = at + 4;
    at += 5;
    if (is_low_surrogate(*unit)) return Failure({ErrorCode::lone_surrogate, last_digit});
    if (!is_high_surrogate(*unit)) return *unit;

    if (at >= text.size()) return Failure({ErrorCode::end_of_input, text.size()});
    if (text[at] != '\\') return Failure({ErrorCode::lone_surrogate, at});
    if (at + 1 >= text.size()) return Failure({ErrorCode::end_of_input, text.size()});
    if (text[at + 1] != 'u') return Failure({ErrorCode::lone_surrogate, at + 1});
    auto low = read_hex4(text, at + 2);
    if (!low) return Failure(low.error());
    // Here `at` is still on the second backslash, so at + 5 is the last digit of the second
    // escape.
    if (!is_low_surrogate(*low)) return Failure({ErrorCode::lone_surrogate, at + 5});
    at += 6;
    // Each half supplies ten bits above 0x10000. For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200,
    // plus 0x10000, gives U+1F600.
    return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
}

std::optional<char> simple_escape(char c) {
    switch (c) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '/':
            return '/';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return std::nullopt;
    }
}

}  // namespace

// `start` is the offset of the opening quote, which is skipped unchecked. `decoded` may be null to
// check without decoding; otherwise text is appended to what it holds, and after a failure it
// keeps the part decoded so far.
std::expected<std::size_t, ScanFailure> scan_string(std::string_view text, std::size_t start,
                                                    std::string* decoded) {
    std::size_t at = start + 1;
    while (true) {
        // Copy the run of plain bytes in one go.
        const std::size_t run_start = at;
        // Well-formed multi-byte sequences are stepped over and stay in the run; an ASCII byte
        // that stops plain_run_end ends it.
        while ((at = plain_run_end(text, at)) < text.size()) {
            const auto byte = static_cast<unsigned char>(text[at]);
            if (byte < 0x80) break;
            const std::size_t length = utf8_sequence_length(text, at);
            if (length == 0) return Failure({ErrorCode::invalid_utf8, at});
            at += length;
        }
        if (decoded != nullptr) decoded->append(text.substr(run_start, at - run_start));

        if (at >= text.size()) return Failure({ErrorCode::end_of_input, text.size()});
        const char c = text[at];
        if (c == '"') return at + 1;
        if (c != '\\') return Failure({ErrorCode::control_character_in_string, at});

        ++at;
        if (at >= text.size()) return Failure({ErrorCode::end_of_input, text.size()});
        if (text[at] == 'u') {
            auto code_point = read_unicode_escape(text, at);
            if (!code_point) return Failure(code_point.error());
            if (decoded != nullptr) append_utf8(*decoded, *code_point);
            // read_unicode_escape has already moved `at` behind the escape, so the increment below
            // must be skipped.
            continue;
        }
        const auto escaped = simple_escape(text[at]);
        if (!escaped) return Failure({ErrorCode::invalid_escape, at});
        if (decoded != nullptr) decoded->push_back(*escaped);
        ++at;
    }
}

}  // namespace brindmoor::json::detail
