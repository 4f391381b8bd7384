#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "durud/codec/bytes.hpp"

namespace brindmoor::durud {

// A read position over borrowed amp bytes. Readers check `remaining()` before every read, so
// nothing is ever read at or past the end.
struct ByteCursor {
    ByteView bytes;
    std::size_t pos = 0;

    std::size_t remaining() const { return pos < bytes.size() ? bytes.size() - pos : 0; }
    bool at_end() const { return remaining() == 0; }
    std::uint8_t peek(std::size_t ahead = 0) const { return bytes[pos + ahead]; }
    std::uint8_t take() { return bytes[pos++]; }
};

// n characters: payload bytes in 0x20..0x7E kept, every other byte a space. The caller has made
// sure that n bytes remain; the cursor moves on by n.
std::string read_printable_string(ByteCursor& cursor, std::size_t n);

}  // namespace brindmoor::durud
