// Tones from the front end and the maker's web service: the strict readers from text and from
// a parsed value, and the shared-tone entry list. Whatever reads must also encode for the amp.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "durud/codec/tone_json_reader.hpp"
#include "durud/codec/tone_json_writer.hpp"
#include "fuzz_checks.hpp"
#include "json/text_reader.hpp"

using namespace brindmoor::durud;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        brindmoor::json::TextReader reader(text);
        if (const auto tone = tone_payload_from_json(reader)) {
            fuzz::check_encodes(*tone);
            std::string written;
            serialize_tone_payload(*tone, written);
        }
    }
    if (const auto value = brindmoor::json::parse_json_value(text)) {
        if (const auto tone = tone_payload_from_value(*value)) {
            fuzz::check_encodes(*tone);
        }
    }
    brindmoor::json::TextReader entries(text);
    (void)deserialize_shared_tone_entry(entries);
    return 0;
}
