#pragma once

// An amp on the far side of a FakeTransport that answers like a Durud amp: it
// acknowledges preset chunks and the preset switch, reports its firmware and its
// current tone (in 128-byte chunks), takes live edits, acknowledges toggles and
// swaps, and reports knobs turned on the amp itself. It answers from inside the
// write, so its notifications queue up while the session awaits that write.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "durud/codec/decoder.hpp"
#include "durud/codec/tone.hpp"
#include "support/amp/fake_transport.hpp"

namespace brindmoor::durud::testing {

class SimulatedAmp {
public:
    SimulatedAmp(FakeTransport& transport, DurudTonePayload tone, std::string name = "Durud 40");

    // The link comes up: Connected{id, name}, then Ready.
    void come_online(const std::string& id = "amp-1");
    // The link drops without being asked to.
    void drop_link();
    // A knob turned on the amp: its tone changes and it reports 0x03/0x37.
    void turn_knob(const std::string& dsp_id, std::uint8_t index, float value);

    // Answer preset chunks and the preset switch (an amp that never acknowledges when false).
    bool acknowledge = true;
    // Take live edits (an amp that loses them when false).
    bool apply_edits = true;
    // Answer current-tone and firmware requests.
    bool answer_requests = true;
    std::array<std::uint8_t, 4> firmware{1, 10, 8, 1};

    const DurudTonePayload& tone() const { return tone_; }
    // Every complete message the amp received, in order (a preset upload as one joined message).
    const std::vector<DecodedMessage>& received() const { return received_; }
    std::size_t chunks_received() const { return chunks_received_; }

private:
    void on_block(const Bytes& block);
    void handle(const DecodedMessage& message);
    void send(std::uint8_t cmd, std::uint8_t sub, const Bytes& body, std::uint8_t seq);
    void report_tone(std::uint8_t seq);

    FakeTransport& transport_;
    DurudTonePayload tone_;
    std::string name_;
    FrameDecoder decoder_;
    std::optional<DurudTonePayload> uploaded_;
    std::vector<DecodedMessage> received_;
    std::size_t chunks_received_ = 0;
    std::uint8_t report_seq_ = 1;
};

}  // namespace brindmoor::durud::testing
