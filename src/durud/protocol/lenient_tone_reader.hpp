#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "durud/codec/tone.hpp"
#include "durud/codec/tone_text_reader.hpp"
#include "json/error.hpp"
#include "json/text_reader.hpp"

namespace brindmoor::durud {

// Readers of stored and downloaded tones: the strict tone JSON form, except that a parameter's
// "value" may be any JSON value (a number as it is, true 1.0, anything else 0.0).

// Reads the tone at the reader's position (a value inside a larger document, or a whole text);
// on success the reader stands right behind it.
std::expected<DurudTonePayload, json::Error> read_library_payload(json::TextReader& reader);

// The same rules, for the library file store; reading many tones, it passes the same
// scratch for each (see ToneReadScratch).
std::expected<DurudTonePayload, json::Error> read_library_payload_adapters(json::TextReader& reader);
std::expected<DurudTonePayload, json::Error> read_library_payload_adapters(json::TextReader& reader,
                                                                           ToneReadScratch& scratch);

// A whole text holding one tone and nothing but white space around it.
std::expected<DurudTonePayload, json::Error> read_library_payload_text(std::string_view text);

// What completing a liked cloud tone takes from the cloud tone.
struct CloudToneVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
};

struct CloudToneFields {
    std::string_view name;
    std::optional<std::string_view> description;
    std::optional<CloudToneVersion> version;
};

// Reads a whole text and completes its meta from the cloud tone: name, icon, description and
// version are taken from the cloud tone (or defaults) where the tone's own are blank.
std::optional<DurudTonePayload> read_tonevault_payload(std::string_view text, const CloudToneFields& cloud);

}  // namespace brindmoor::durud
