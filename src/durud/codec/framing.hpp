#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>

#include "durud/codec/bytes.hpp"

namespace brindmoor::durud {

inline constexpr std::uint8_t kFrameStart = 0xF0;
inline constexpr std::uint8_t kFrameEnd = 0xF7;
inline constexpr std::uint8_t kFrameProtocol = 0x01;
inline constexpr std::size_t kBlockHeaderSize = 16;
// The header's length byte holds the whole block, so a block is at most 255 bytes: a body of
// at most 203 bytes (203 + 29 packed + 7 frame + 16 header).
inline constexpr std::size_t kMaxBlockSize = 255;
inline constexpr std::size_t kMaxBlockBody = 203;

// 1, 2, ..., 62, then 1 again; 0x3F never occurs.
std::uint8_t next_sequence(std::uint8_t counter);

// Exclusive-or of the packed body, from 0x00.
std::uint8_t frame_checksum(ByteView packed);

// F0 01 seq checksum cmd sub packed-body F7. The frame carries `seq`; with `advance` the
// counter then steps once from its own value.
Bytes encode_frame(std::uint8_t& counter, std::uint8_t cmd, std::uint8_t sub, ByteView body, std::uint8_t seq,
                   bool advance);

// The 16-byte block header followed by the frame. The caller keeps the frame within one block.
Bytes wrap_in_block(ByteView frame);

// One message in its own block, carrying the counter's value, which then steps. A body too long
// for one block is refused (its length byte would wrap) and the counter stays.
std::expected<Bytes, std::string> encode_block(std::uint8_t& counter, std::uint8_t cmd, std::uint8_t sub,
                                               ByteView body);

}  // namespace brindmoor::durud
