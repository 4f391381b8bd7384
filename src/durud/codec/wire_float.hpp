#pragma once

#include <bit>
#include <cstdint>

#include "durud/codec/bytes.hpp"

namespace brindmoor::durud {

// Floats on the wire are IEEE 754 single precision, most significant byte first, written bit
// for bit (no clamping; a non-finite value keeps its pattern).
inline void append_f32_be(float value, Bytes& out) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    out.push_back(static_cast<std::uint8_t>(bits >> 24));
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
    out.push_back(static_cast<std::uint8_t>(bits));
}

// Reads four bytes; the caller has checked that they exist.
inline float read_f32_be(const std::uint8_t* bytes) {
    const std::uint32_t bits = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                               (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    return std::bit_cast<float>(bits);
}

}  // namespace brindmoor::durud
