#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "durud/codec/amp_preset.hpp"
#include "durud/codec/byte_cursor.hpp"

namespace brindmoor::durud {

// Readers of the amp's preset payload. They never fail with an error and never log: a payload
// that does not read gives none, and every length is checked before it is used.

struct ToneHeader {
    std::string name;
    ByteCursor after_name;
};

// Skips bytes 0 and 1, reads and drops the id, reads the name.
std::optional<ToneHeader> read_tone_header(ByteView payload);

// Moves past an optional one-character string right after the name.
void skip_one_char_string(ByteCursor& cursor);

// `count` effects in payload order; a failure anywhere discards everything read.
std::optional<std::vector<AmpEffect>> read_effects(ByteCursor& cursor, std::size_t count);

// Short layout (effects right after the name), then the lenient parser.
std::optional<AmpPreset> read_tone_payload(ByteView payload);

// Full layout (the encoder's own), then the short layout, then the lenient parser.
std::optional<AmpPreset> read_tone_payload_full(ByteView payload);

}  // namespace brindmoor::durud
