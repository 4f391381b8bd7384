/*
 * Checks text for valid UTF-8 and repairs it, both by stepping through it with ICU's U8_NEXT. The
 * check stops at the first bad sequence, while the repair visits the whole text and copies the
 * valid characters unchanged.
 */
#include "library/utf8_text.hpp"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace brindmoor::library {
namespace {

// Walks the text; `each(valid, begin, end)` sees every character or invalid sequence.
template <class Each>
void walk_utf8(std::string_view text, Each each) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t begin = at;
        UChar32 c = 0;
        // Moves `at` past at least one byte, so the walk ends, and sets `c` negative for an
        // invalid sequence.
        U8_NEXT(bytes, at, length, c);
        each(c >= 0, begin, at);
    }
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t at = 0;
    while (at < length) {
        // Most of a document is ASCII: pass over it eight bytes at a time.
        std::uint64_t word = 0;
        // The mask picks the top bit of each byte, which only non-ASCII bytes have set. memcpy
        // allows the read at an unaligned address.
        if (length - at >= 8 && (std::memcpy(&word, bytes + at, 8), (word & 0x8080808080808080ull) == 0)) {
            at += 8;
            continue;
        }
        if (bytes[at] < 0x80) {
            ++at;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0) return false;
    }
    return true;
}

std::string replace_invalid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    walk_utf8(text, [&](bool character, std::int32_t begin, std::int32_t end) {
        if (character) {
            out.append(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
        } else {
            // The replacement takes three bytes, so the result can outgrow the reserved size.
            out += "\xEF\xBF\xBD";
        }
    });
    return out;
}

}  // namespace brindmoor::library
