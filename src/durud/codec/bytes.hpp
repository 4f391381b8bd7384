#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace brindmoor::durud {

// Owned bytes of one amp message, block or payload.
using Bytes = std::vector<std::uint8_t>;
// Borrowed bytes; readers never keep them beyond the call.
using ByteView = std::span<const std::uint8_t>;

}  // namespace brindmoor::durud
