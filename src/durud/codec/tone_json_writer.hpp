#pragma once

#include <string>

#include "durud/codec/tone.hpp"
#include "json/writer.hpp"

namespace brindmoor::durud {

// The one JSON text of a tone: keys in record order, no whitespace, 32-bit floats as their
// shortest digits, a number that is absent or not finite as null.
void write_tone_payload(json::Writer& writer, const DurudTonePayload& tone);

// Appends the tone's JSON text to `out`.
void serialize_tone_payload(const DurudTonePayload& tone, std::string& out);

// Appends one {"name","payload"} entry as the next element of the array `array` is writing.
void serialize_shared_tone_entry(const SharedToneEntryDto& entry, json::Writer& array);

}  // namespace brindmoor::durud
