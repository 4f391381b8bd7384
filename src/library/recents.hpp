#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "durud/codec/tone.hpp"
#include "library/library_status.hpp"

namespace brindmoor::library {

// How many played tones the library remembers.
inline constexpr std::size_t recent_limit = 50;

// What makes two played tones the same one: "cloud-<id>", "local-<id>",
// "payload-<trimmed meta id>", or "payload-<name>-<signature>" (see recent_signature).
std::string recent_key(const RecentTone& tone);

// The effect chain as text: per effect "1" or "0", ":", the dspId, ":", then its
// parameters by index as "<index>=<value text>" joined by ","; effects joined by "|".
std::string recent_signature(const durud::DurudTonePayload& payload);

// A parameter value in a signature: a whole finite value as a 64-bit integer ("1",
// "-2", bounded to the 64-bit range), any other as its shortest 32-bit digits without
// exponent ("0.5"), "NaN", "inf" or "-inf".
std::string recent_value_text(float value);

// Moves `tone` to the front of `recents` and its key to the front of `keys` (the two
// lists stand side by side), dropping an earlier entry with the same key, and keeps at
// most recent_limit entries.
void add_recent_entry(std::vector<RecentTone>& recents, std::vector<std::string>& keys, RecentTone tone);

}  // namespace brindmoor::library
