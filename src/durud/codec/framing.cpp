/*
 * Builds outgoing messages from the inside out: the body is packed into a checksummed frame, and
 * the frame is put behind a block header. The sequence counter belongs to the caller and is
 * stepped here by reference.
 */
#include "durud/codec/framing.hpp"

#include <algorithm>
#include <array>

#include "durud/codec/seven_bit.hpp"

namespace brindmoor::durud {
namespace {

constexpr std::uint8_t kSequenceLimit = 0x3F;
constexpr std::size_t kFrameOverhead = 7;
constexpr std::size_t kLengthOffset = 6;
constexpr std::array<std::uint8_t, kLengthOffset> kBlockLead{0x01, 0xFE, 0x00, 0x00, 0x53, 0xFE};

// One extra byte for each started group of seven: 8 bytes need 8 + 2 = 10.
std::size_t packed_size(std::size_t body_size) {
    return body_size + (body_size + 6) / 7;
}

}  // namespace

// 61 gives 62, and 62 gives 1.
std::uint8_t next_sequence(std::uint8_t counter) {
    const auto next = static_cast<std::uint8_t>(counter + 1);
    return next < kSequenceLimit ? next : 1;
}

std::uint8_t frame_checksum(ByteView packed) {
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : packed) {
        sum ^= byte;
    }
    return sum;
}

Bytes encode_frame(std::uint8_t& counter, std::uint8_t cmd, std::uint8_t sub, ByteView body, std::uint8_t seq,
                   bool advance) {
    Bytes frame{kFrameStart, kFrameProtocol, seq, 0x00, cmd, sub};
    frame.reserve(kFrameOverhead + packed_size(body.size()));
    append_seven_bit(body, frame);
    // The checksum place is filled once the packed bytes exist and before the end byte is added,
    // which must not be counted.
    frame[3] = frame_checksum(ByteView{frame}.subspan(6));
    frame.push_back(kFrameEnd);
    if (advance) {
        counter = next_sequence(counter);
    }
    return frame;
}

Bytes wrap_in_block(ByteView frame) {
    Bytes block(kBlockHeaderSize, 0x00);
    std::copy(kBlockLead.begin(), kBlockLead.end(), block.begin());
    block[kLengthOffset] = static_cast<std::uint8_t>(kBlockHeaderSize + frame.size());
    block.reserve(kBlockHeaderSize + frame.size());
    block.insert(block.end(), frame.begin(), frame.end());
    return block;
}

std::expected<Bytes, std::string> encode_block(std::uint8_t& counter, std::uint8_t cmd, std::uint8_t sub,
                                               ByteView body) {
    if (body.size() > kMaxBlockBody) {
        return std::unexpected(std::string("The message is too long to send to the amp."));
    }
    // The counter is passed twice: its present value is copied as the sequence number before the
    // reference steps it.
    const Bytes frame = encode_frame(counter, cmd, sub, body, counter, true);
    return wrap_in_block(frame);
}

}  // namespace brindmoor::durud
