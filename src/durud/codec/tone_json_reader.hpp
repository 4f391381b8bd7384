#pragma once

#include <expected>
#include <string>
#include <vector>

#include "durud/codec/tone.hpp"
#include "json/error.hpp"
#include "json/text_reader.hpp"
#include "json/value.hpp"

namespace brindmoor::durud {

// Strict readers of the tone JSON form, for tones from the front end and the maker's web
// service. A failure carries the first fault; `message()` of a text error ends with
// " at line L column C". No partial record is ever handed out.

// Reads the tone at the reader's position; on success the reader stands behind it.
std::expected<DurudTonePayloadDto, json::Error> tone_payload_from_json(json::TextReader& reader);

// Reads a tone from an already parsed value; a key repeated in the value counts once (its last
// occurrence), as the parsed object means.
std::expected<DurudTonePayloadDto, std::string> tone_payload_from_value(const json::Value& value);

// Reads an array of {"name","payload"} entries at the reader's position.
std::expected<std::vector<SharedToneEntryDto>, json::Error> deserialize_shared_tone_entry(
    json::TextReader& reader);

}  // namespace brindmoor::durud
