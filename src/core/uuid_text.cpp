/*
 * Stamps the version and variant bits into 16 bytes, then writes them as hex with dashes.
 */
#include "core/uuid_text.hpp"

namespace brindmoor::core {

std::string uuid_v4_text(UuidBytes random_bytes) {
    // 0xAB becomes 0x4B: the low half keeps its random bits.
    random_bytes[6] = static_cast<std::uint8_t>((random_bytes[6] & 0x0F) | 0x40);
    // 0xFF becomes 0xBF, so this byte's first digit is 8, 9, a or b.
    random_bytes[8] = static_cast<std::uint8_t>((random_bytes[8] & 0x3F) | 0x80);

    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < random_bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(digits[random_bytes[i] >> 4]);
        text.push_back(digits[random_bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace brindmoor::core
