/*
 * Copies a run of amp bytes into text of unchanged length, so an unprintable byte cannot shift
 * what follows.
 */
#include "durud/codec/byte_cursor.hpp"

namespace brindmoor::durud {

std::string read_printable_string(ByteCursor& cursor, std::size_t n) {
    std::string text;
    text.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t byte = cursor.take();
        text.push_back(byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : ' ');
    }
    return text;
}

}  // namespace brindmoor::durud
