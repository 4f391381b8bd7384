#pragma once

// Eight bytes of text as one 64-bit word, for the paths that look at a word at a time.

#include <bit>
#include <cstdint>
#include <cstring>

namespace brindmoor::json::detail {

// The eight bytes at `bytes` as a machine of byte order `Load` loads them: the first byte
// lowest on a little-endian machine, highest on a big-endian one. The reader loads in the
// machine's own order; a test loads in the other order as well, which runs a big-endian
// machine's path on a little-endian one and the other way round.
template <std::endian Load = std::endian::native>
inline std::uint64_t load_word(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (Load != std::endian::native) word = std::byteswap(word);
    return word;
}

}  // namespace brindmoor::json::detail
