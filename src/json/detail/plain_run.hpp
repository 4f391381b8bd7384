#pragma once

// Finding where a run of plain string bytes ends: printable ASCII other than quote and
// backslash, the bytes that stand for themselves in a JSON string. Keys and most texts are
// nothing else, so the text is taken a block at a time: sixteen bytes with SSE2, eight
// bytes in one machine word elsewhere. Every path gives the same offset as looking at one
// byte at a time; the reader takes the SSE2 path where the machine has it, unless built
// with BRINDMOOR_JSON_WITHOUT_SSE2 (which the tests use to read through the word path).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/detail/word_load.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindmoor::json::detail {

inline bool is_plain_ascii(unsigned char byte) {
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

// The offset of the first byte at or after `at` that is not plain ASCII, or the text's
// size, one byte at a time.
inline std::size_t plain_run_end_bytes(std::string_view text, std::size_t at) {
    while (at < text.size() && is_plain_ascii(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// The same, eight bytes at a time in a 64-bit word, on a machine that loads words in
// byte order `Load` (a test runs the other order too). The word is taken in text order,
// its first byte lowest, so that a borrow out of a byte below runs into the bytes after
// it in the text: each test below then marks the first byte it matches exactly (a
// borrow can mark bytes behind it, never before), and the lowest mark is the answer.
template <std::endian Load = std::endian::native>
inline std::size_t plain_run_end_words(std::string_view text, std::size_t at) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
    const auto zero_bytes = [](std::uint64_t word) { return (word - ones) & ~word; };
    while (at + sizeof(std::uint64_t) <= text.size()) {
        std::uint64_t word = load_word<Load>(text.data() + at);
        if constexpr (Load == std::endian::big) word = std::byteswap(word);
        // Below 0x20 (a borrow out of the byte), 0x80 and above, a quote or a backslash.
        const std::uint64_t marks = ((word - 0x20 * ones) | word | zero_bytes(word ^ ('"' * ones)) |
                                     zero_bytes(word ^ ('\\' * ones))) &
                                    high_bits;
        if (marks != 0) return at + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
        at += sizeof word;
    }
    return plain_run_end_bytes(text, at);
}

#if defined(__SSE2__)
// The same with SSE2, sixteen bytes at a time.
inline std::size_t plain_run_end_sse2(std::string_view text, std::size_t at) {
    constexpr std::size_t block = sizeof(__m128i);
    while (at + block <= text.size()) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        // As signed bytes, 0x80 and above are negative: one comparison finds them and the
        // control characters.
        const __m128i others =
            _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
        const auto marks = static_cast<std::uint32_t>(_mm_movemask_epi8(others));
        if (marks != 0) return at + static_cast<std::size_t>(std::countr_zero(marks));
        at += block;
    }
    return plain_run_end_words(text, at);
}
#endif

// The reader's way of finding the end of a plain run.
inline std::size_t plain_run_end(std::string_view text, std::size_t at) {
#if defined(__SSE2__) && !defined(BRINDMOOR_JSON_WITHOUT_SSE2)
    return plain_run_end_sse2(text, at);
#else
    return plain_run_end_words(text, at);
#endif
}

}  // namespace brindmoor::json::detail
