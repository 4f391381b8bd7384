#pragma once

// Tones used across the session tests.

#include <string>

#include "durud/codec/tone.hpp"

namespace brindmoor::durud::testing {

// The encoder's worked example: 236 payload bytes, two 128-byte chunks.
inline DurudTonePayload clean_tone(const std::string& id = "t1") {
    DurudTonePayload tone;
    tone.meta = Meta{"Clean", "icon.png", "", "0.7", id};
    tone.sigpath.push_back(Effect{true, "Booster", {{0, 0.5f}}});
    return tone;
}

// A tone of three chunks: the example with a description long enough to add one.
inline DurudTonePayload three_chunk_tone(const std::string& id = "t3") {
    DurudTonePayload tone = clean_tone(id);
    tone.meta.name = "Lead";
    tone.meta.description = std::string(100, 'd');
    return tone;
}

// A tone of more than forty chunks: seven models the catalogue does not know, each
// written with 111 parameters.
inline DurudTonePayload huge_tone(const std::string& id = "big") {
    DurudTonePayload tone;
    tone.meta = Meta{"Huge", "", "", "1", id};
    for (int slot = 0; slot < 7; ++slot)
        tone.sigpath.push_back(Effect{true, "Custom" + std::to_string(slot), {{110, 0.25f}}});
    return tone;
}

}  // namespace brindmoor::durud::testing
