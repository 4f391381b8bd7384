/*
 * Reads strict tone JSON by handing text and parsed values to two separate readers, and builds the
 * shared list on top of the text one. Each list entry is a record whose payload goes through
 * tone_payload_from_json, so a tone in a list obeys the same rules as a single one.
 */
#include "durud/codec/tone_json_reader.hpp"

#include "durud/codec/record_text_reader.hpp"
#include "durud/codec/tone_text_reader.hpp"
#include "durud/codec/tone_value_reader.hpp"

namespace brindmoor::durud {
namespace {
constexpr std::string_view kEntryRecord = "struct SharedToneEntryDto";
// The position here is the field number the callback below receives: 0 is the name, 1 the payload.
constexpr std::array<FieldSpec, 2> kEntryFields{{{"name"}, {"payload"}}};
}  // namespace

std::expected<DurudTonePayloadDto, json::Error> tone_payload_from_json(json::TextReader& reader) {
    return read_tone_text(reader, kStrictToneRules);
}

std::expected<DurudTonePayloadDto, std::string> tone_payload_from_value(const json::Value& value) {
    return read_tone_value(value);
}

std::expected<std::vector<SharedToneEntryDto>, json::Error> deserialize_shared_tone_entry(
    json::TextReader& reader) {
    using Done = std::expected<void, json::Error>;
    std::vector<SharedToneEntryDto> entries;
    const auto read = read_sequence_text(reader, [&]() -> Done {
        // The entry is filled in place. If a field fails, it disappears with the local list,
        // because only the error is returned.
        SharedToneEntryDto& entry = entries.emplace_back();
        return read_record_text(reader, kEntryRecord, kEntryFields, [&](std::size_t field) -> Done {
            if (field == 0) {
                auto name = reader.read_string("a string");
                if (!name) {
                    return std::unexpected(name.error());
                }
                entry.name = std::move(*name);
                return {};
            }
            auto payload = tone_payload_from_json(reader);
            if (!payload) {
                return std::unexpected(payload.error());
            }
            entry.payload = std::move(*payload);
            return {};
        });
    });
    if (!read) {
        return std::unexpected(read.error());
    }
    return entries;
}

}  // namespace brindmoor::durud
