#pragma once

#include <cstdlib>

#include "durud/codec/preset_encoder.hpp"

namespace brindmoor::durud::fuzz {

// Stops the run (and makes libFuzzer keep the input) when a property does not hold.
inline void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Any tone that reads must encode into blocks whose length byte is true and whose chunk count
// fits its byte.
inline void check_encodes(const DurudTonePayload& tone) {
    std::uint8_t counter = 1;
    const auto blocks = encode_preset_chunks(counter, tone, true, kPresetChunkSize);
    require(blocks.has_value());
    require(blocks->size() <= kMaxPresetChunks);
    for (const Bytes& block : *blocks) {
        require(block.size() <= 255 && block[6] == block.size());
    }
}

}  // namespace brindmoor::durud::fuzz
