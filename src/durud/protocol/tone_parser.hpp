#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "durud/codec/amp_preset.hpp"
#include "durud/codec/bytes.hpp"

namespace brindmoor::durud {

// The last resort for a damaged preset payload: searches the bytes from `start` for effect model
// names the catalogue knows and for parameter entries near them, and places the first model of
// each kind in its slot. Always seven effects (placeholders "_missing.<kind>" for empty slots),
// or none when no model name is found.
std::optional<AmpPreset> parse_tone_lenient(std::string name, ByteView payload, std::size_t start);

}  // namespace brindmoor::durud
