/*
 * Strips white space from both ends of a UTF-8 text and returns a view into the caller's bytes, so
 * that text must outlive the result. The front scan steps forward over whole characters until one
 * is not white space, then the back scan lowers the end over what remains. Both try lengths one to
 * three at a position and rely on decode_at to refuse a length that does not fit the bytes.
 */
#include "durud/codec/text_trim.hpp"

#include <cstdint>
#include <optional>

namespace brindmoor::durud {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// White space characters are at most three bytes long in UTF-8.
std::optional<char32_t> decode_at(std::string_view text, std::size_t at, std::size_t length) {
    if (at + length > text.size()) {
        return std::nullopt;
    }
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    switch (length) {
        case 1:
            // A lone byte from 0x80 up is refused, so the last byte of C3 A0 (U+00E0) is not
            // mistaken for the space U+00A0.
            return byte(0) < 0x80 ? std::optional<char32_t>(byte(0)) : std::nullopt;
        case 2:
            if ((byte(0) & 0xE0) != 0xC0 || (byte(1) & 0xC0) != 0x80) return std::nullopt;
            return char32_t((byte(0) & 0x1F) << 6 | (byte(1) & 0x3F));
        default:
            if ((byte(0) & 0xF0) != 0xE0 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80)
                return std::nullopt;
            // For example, E3 80 80 gives 3 << 12 | 0 | 0 = 0x3000, the ideographic space.
            return char32_t((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F));
    }
}

// The byte length of a white space character starting at `at`, or 0.
std::size_t space_at_front(std::string_view text, std::size_t at) {
    for (std::size_t length = 1; length <= 3; ++length) {
        if (const auto c = decode_at(text, at, length); c && is_white_space(*c)) {
            return length;
        }
    }
    return 0;
}

// The byte length of a white space character ending at `end`, or 0.
std::size_t space_at_back(std::string_view text, std::size_t end) {
    // The bound on `end` keeps end - length from wrapping below zero.
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        if (const auto c = decode_at(text, end - length, length); c && is_white_space(*c)) {
            return length;
        }
    }
    return 0;
}

}  // namespace

std::string_view trim_unicode_whitespace(std::string_view text) {
    std::size_t begin = 0;
    while (const std::size_t length = space_at_front(text, begin)) {
        begin += length;
    }
    std::size_t end = text.size();
    // For a text of nothing but white space, `begin` already equals `end`, so the loop is skipped
    // and the result is empty.
    while (end > begin) {
        const std::size_t length = space_at_back(text.substr(begin), end - begin);
        if (length == 0) {
            break;
        }
        end -= length;
    }
    return text.substr(begin, end - begin);
}

}  // namespace brindmoor::durud
