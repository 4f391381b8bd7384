#pragma once

// Passing JSON white space (space, tab, LF, CR). Indented text is mostly a line break and
// a run of spaces, so the text is taken a block at a time: thirty-two bytes with SSE2,
// eight bytes in one machine word elsewhere. Every path gives the same offset as passing one
// byte at a time; the reader uses the fastest one the machine has, unless built with
// BRINDMOOR_JSON_WITHOUT_SSE2 (which the tests use to read through the word path).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/detail/word_load.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindmoor::json::detail {

inline bool is_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The offset of the first byte at or after `offset` that is not white space (the text's
// size when there is none), one byte at a time.
inline std::size_t skip_whitespace_bytes(std::string_view text, std::size_t offset) {
    while (offset < text.size() && is_whitespace(text[offset])) ++offset;
    return offset;
}

// The same, eight bytes at a time in a 64-bit word, on a machine that loads words in
// byte order `Load` (a test runs the other order too).
template <std::endian Load = std::endian::native>
inline std::size_t skip_whitespace_words(std::string_view text, std::size_t offset) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7FULL;
    // The high bit of each byte that differs from `c`: a byte of `word ^ c` is nonzero when
    // either its low seven bits carry into its high bit or its high bit is set. No byte
    // carries into the next, so the answer is exact for every byte.
    const auto differs = [](std::uint64_t word, char c) {
        const std::uint64_t x = word ^ (ones * static_cast<unsigned char>(c));
        return ((x & low_bits) + low_bits) | x;
    };
    while (offset + sizeof(std::uint64_t) <= text.size()) {
        const std::uint64_t word = load_word<Load>(text.data() + offset);
        // The high bit of each byte that is not white space.
        const std::uint64_t others =
            differs(word, ' ') & differs(word, '\n') & differs(word, '\r') & differs(word, '\t') & ~low_bits;
        if (others != 0) {
            const int bit = Load == std::endian::little ? std::countr_zero(others) : std::countl_zero(others);
            return offset + static_cast<std::size_t>(bit) / 8;
        }
        offset += sizeof word;
    }
    return skip_whitespace_bytes(text, offset);
}

#if defined(__SSE2__)
// One bit per byte of the sixteen at `bytes` that is not white space, the first byte lowest.
inline std::uint32_t others_in_block(const char* bytes) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const auto equal = [&](char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
    const __m128i whitespace =
        _mm_or_si128(_mm_or_si128(equal(' '), equal('\n')), _mm_or_si128(equal('\r'), equal('\t')));
    return ~static_cast<std::uint32_t>(_mm_movemask_epi8(whitespace)) & 0xFFFF;
}

// The same with SSE2, thirty-two bytes at a time: a line break and its indentation fit in
// one step, so how deep a line is indented decides no branch.
inline std::size_t skip_whitespace_sse2(std::string_view text, std::size_t offset) {
    constexpr std::size_t block = sizeof(__m128i);
    while (offset + 2 * block <= text.size()) {
        const char* at = text.data() + offset;
        const std::uint32_t others = others_in_block(at) | others_in_block(at + block) << block;
        if (others != 0) return offset + static_cast<std::size_t>(std::countr_zero(others));
        offset += 2 * block;
    }
    if (offset + block <= text.size()) {
        const std::uint32_t others = others_in_block(text.data() + offset);
        if (others != 0) return offset + static_cast<std::size_t>(std::countr_zero(others));
        offset += block;
    }
    return skip_whitespace_bytes(text, offset);
}
#endif

// The reader's way of passing white space.
inline std::size_t skip_whitespace(std::string_view text, std::size_t offset) {
#if defined(__SSE2__) && !defined(BRINDMOOR_JSON_WITHOUT_SSE2)
    return skip_whitespace_sse2(text, offset);
#else
    return skip_whitespace_words(text, offset);
#endif
}

}  // namespace brindmoor::json::detail
