/*
 * Packs bytes into groups of up to seven, preceded by a byte that collects their high bits, and
 * unpacks them again.
 */
#include "durud/codec/seven_bit.hpp"

#include <algorithm>

namespace brindmoor::durud {
namespace {
constexpr std::size_t kGroup = 7;
}

// `body` must not view `out`, whose storage may move. Bit j of the lead byte is the high bit of
// byte j: 80 01 FF becomes 05 00 01 7F.
void append_seven_bit(ByteView body, Bytes& out) {
    out.reserve(out.size() + body.size() + (body.size() + kGroup - 1) / kGroup);
    for (std::size_t start = 0; start < body.size(); start += kGroup) {
        const ByteView group = body.subspan(start, std::min(kGroup, body.size() - start));
        std::uint8_t lead = 0;
        for (std::size_t j = 0; j < group.size(); ++j) {
            lead |= static_cast<std::uint8_t>((group[j] >> 7) << j);
        }
        out.push_back(lead);
        for (const std::uint8_t byte : group) {
            out.push_back(byte & 0x7F);
        }
    }
}

Bytes encode_seven_bit(ByteView body) {
    Bytes out;
    append_seven_bit(body, out);
    return out;
}

Bytes decode_seven_bit(ByteView packed) {
    Bytes out;
    // One lead byte per started group of eight is subtracted: 10 packed bytes give 8.
    out.reserve(packed.size() - (packed.size() + kGroup) / (kGroup + 1));
    for (std::size_t p = 0; p < packed.size();) {
        const std::uint8_t lead = packed[p];
        // A lead byte at the very end has a count of 0 and adds nothing.
        const std::size_t count = std::min(kGroup, packed.size() - p - 1);
        for (std::size_t j = 0; j < count; ++j) {
            const std::uint8_t byte = packed[p + 1 + j];
            out.push_back(((lead >> j) & 1) != 0 ? static_cast<std::uint8_t>(byte | 0x80) : byte);
        }
        p += 1 + count;
    }
    return out;
}

}  // namespace brindmoor::durud
