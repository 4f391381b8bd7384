/*
 * Turns share and diagnostics messages into JSON text and back. The writers send each value
 * through json::Writer, which does the escaping, and hand it on to write_tones for the list. The
 * readers let durud::read_record_text drive the parse and call back for each field it recognises,
 * then require the end of the text. The first error ends a read, and a partly filled result is
 * never returned.
 */
#include "app/sharing/share_messages.hpp"

#include <algorithm>
#include <array>

#include "durud/codec/record_text_reader.hpp"
#include "durud/codec/tone_json_reader.hpp"
#include "durud/codec/tone_json_writer.hpp"
#include "json/text_reader.hpp"
#include "json/writer.hpp"

namespace brindmoor::app {
namespace {

using Done = std::expected<void, json::Error>;

// The position in this list is the number the callback in read_share_response receives: 0 for the
// name, 1 for the tones. Reordering it means changing that callback too.
constexpr std::array<durud::FieldSpec, 2> kShareFields{{{"name"}, {"tones"}}};
constexpr std::array<durud::FieldSpec, 1> kDebugLogFields{{{"id"}}};

void write_tones(json::Writer& writer, const std::vector<durud::SharedToneEntryDto>& tones) {
    writer.key("tones");
    writer.begin_array();
    for (const auto& entry : tones) {
        durud::serialize_shared_tone_entry(entry, writer);
    }
    writer.end_array();
}

// Plain comparisons do not depend on the locale, and they refuse bytes above 0x7F whether char is
// signed or not.
bool is_ascii_letter_or_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// The empty case needs its own test because std::all_of is true for an empty range. "aB3" passes,
// while "a/b" and a text of 33 letters do not.
bool is_valid_share_id(std::string_view id) {
    return !id.empty() && id.size() <= 32 && std::all_of(id.begin(), id.end(), is_ascii_letter_or_digit);
}

std::string write_share_request(std::string_view id, std::string_view name,
                                const std::vector<durud::SharedToneEntryDto>& tones) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("id");
    writer.string(id);
    writer.key("name");
    writer.string(name);
    write_tones(writer, tones);
    writer.end_object();
    return out;
}

std::expected<ShareResponse, json::Error> read_share_response(std::string_view text) {
    json::TextReader reader(text);
    ShareResponse share;
    const auto read = durud::read_record_text(reader, "struct ShareResponse", kShareFields, [&](std::size_t field) -> Done {
        if (field == 0) {
            auto name = reader.read_string("a string");
            if (!name) return std::unexpected(name.error());
            share.name = std::move(*name);
            return {};
        }
        // Reads the whole list of tones despite its singular name, as the result becomes the
        // share's vector.
        auto tones = durud::deserialize_shared_tone_entry(reader);
        if (!tones) return std::unexpected(tones.error());
        share.tones = std::move(*tones);
        return {};
    });
    if (!read) return std::unexpected(read.error());
    if (auto finished = reader.finish(); !finished) return std::unexpected(finished.error());
    return share;
}

// Carries no id, unlike the request, and has the object form that read_share_response accepts.
std::string write_share_response(const ShareResponse& share) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("name");
    writer.string(share.name);
    write_tones(writer, share.tones);
    writer.end_object();
    return out;
}

std::expected<std::string, json::Error> read_debug_log_response(std::string_view text) {
    json::TextReader reader(text);
    std::string id;
    // The field number is ignored because kDebugLogFields has a single entry.
    const auto read = durud::read_record_text(reader, "struct DebugLogResponse", kDebugLogFields, [&](std::size_t) -> Done {
        auto value = reader.read_string("a string");
        if (!value) return std::unexpected(value.error());
        id = std::move(*value);
        return {};
    });
    if (!read) return std::unexpected(read.error());
    if (auto finished = reader.finish(); !finished) return std::unexpected(finished.error());
    return id;
}

}  // namespace brindmoor::app
