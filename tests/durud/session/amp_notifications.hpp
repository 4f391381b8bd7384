#pragma once

// Notifications as the amp sends them, for feeding a session by hand.

#include <cstdint>
#include <vector>

#include "durud/codec/framing.hpp"
#include "durud/codec/preset_encoder.hpp"
#include "durud/transport.hpp"

namespace brindmoor::durud::testing {

// One message in its own block, carrying `seq`.
inline TransportEvent notification(std::uint8_t cmd, std::uint8_t sub, const Bytes& body, std::uint8_t seq = 30) {
    std::uint8_t counter = seq;
    return TransportEvent::Notification{wrap_in_block(encode_frame(counter, cmd, sub, body, seq, false))};
}

// The amp's report of `tone` as its current tone (0x03/0x01), cut into `chunks` chunks.
inline std::vector<TransportEvent> current_tone_report(const DurudTonePayload& tone, std::size_t chunks,
                                                       std::uint8_t seq = 30) {
    const Bytes payload = encode_tone_payload(tone);
    std::vector<TransportEvent> events;
    for (const Bytes& body : preset_chunk_bodies(payload, (payload.size() + chunks - 1) / chunks))
        events.push_back(notification(0x03, 0x01, body, seq));
    return events;
}

}  // namespace brindmoor::durud::testing
