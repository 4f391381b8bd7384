#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace brindmoor::core {

using UuidBytes = std::array<std::uint8_t, 16>;

// Turns 16 random bytes into a version-4 UUID text: the version nibble (high
// half of byte 6) becomes 4, the variant bits (top two of byte 8) become 10,
// and the bytes are written as lower-case hex in groups 8-4-4-4-12.
std::string uuid_v4_text(UuidBytes random_bytes);

}  // namespace brindmoor::core
