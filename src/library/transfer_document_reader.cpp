// Reads the backup document. Every record may come as an object (keys in any order,
// unknown keys skipped, a known key at most once) or as an array of its values in
// field order. A well-formed version other than 1 is reported as such whatever the
// rest of the text holds.
#include <array>
#include <optional>

#include "durud/protocol/lenient_tone_reader.hpp"
#include "json/text_reader.hpp"
#include "library/transfer_document.hpp"
#include "library/transfer_time.hpp"

namespace brindmoor::library {
namespace {

using json::TextReader;

// Reads one field's value into the record; false when the value does not fit.
template <class Record>
using ReadField = bool (*)(TextReader&, Record&);

template <class Record>
struct Field {
    std::string_view key;
    bool required;
    ReadField<Record> read;
};

bool read_string(TextReader& reader, std::string& out) {
    auto text = reader.read_string();
    if (!text) return false;
    out = std::move(*text);
    return true;
}

// null reads as absent.
bool read_optional_string(TextReader& reader, std::optional<std::string>& out) {
    auto next = reader.peek();
    if (!next) return false;
    if (*next == json::Token::null) {
        out.reset();
        return reader.read_null().has_value();
    }
    out.emplace();
    return read_string(reader, *out);
}

bool read_version(TextReader& reader, std::int64_t& out) {
    auto number = reader.read_number();
    if (!number) return false;
    auto version = number->as_i64();
    if (!version) return false;
    out = *version;
    return true;
}

// Reads the record at the reader's position. The first `positional_minimum` values of
// the array form are required; the object form needs every required key.
template <class Record, std::size_t N>
bool read_record(TextReader& reader, Record& record, const std::array<Field<Record>, N>& fields,
                 std::size_t positional_minimum) {
    auto next = reader.peek();
    if (!next) return false;
    if (*next == json::Token::array) {
        if (!reader.begin_array()) return false;
        std::size_t count = 0;
        for (;;) {
            auto more = reader.next_element();
            if (!more) return false;
            if (!*more) break;
            if (count == N || !fields[count].read(reader, record)) return false;
            ++count;
        }
        return count >= positional_minimum;
    }
    if (*next != json::Token::object || !reader.begin_object()) return false;
    std::array<bool, N> seen{};
    for (;;) {
        auto key = reader.next_key();
        if (!key) return false;
        if (!*key) break;
        std::size_t index = 0;
        while (index < N && fields[index].key != **key) ++index;
        if (index == N) {
            if (!reader.skip_value()) return false;
            continue;
        }
        if (seen[index] || !fields[index].read(reader, record)) return false;
        seen[index] = true;
    }
    for (std::size_t index = 0; index < N; ++index) {
        if (fields[index].required && !seen[index]) return false;
    }
    return true;
}

// A whole text holding one record and nothing but white space around it.
template <class Record, std::size_t N>
std::optional<Record> read_whole(std::string_view text, const std::array<Field<Record>, N>& fields,
                                 std::size_t positional_minimum) {
    TextReader reader(text);
    Record record;
    if (!read_record(reader, record, fields, positional_minimum) || !reader.finish()) return std::nullopt;
    return record;
}

struct VersionProbe {
    std::int64_t version = 0;
};

const std::array<Field<VersionProbe>, 1> probe_fields{{
    {"version", true, [](TextReader& r, VersionProbe& p) { return read_version(r, p.version); }},
}};

const std::array<Field<TransferCategory>, 4> category_fields{{
    {"id", false, [](TextReader& r, TransferCategory& c) { return read_optional_string(r, c.id); }},
    {"name", true, [](TextReader& r, TransferCategory& c) { return read_string(r, c.name); }},
    {"iconName", true, [](TextReader& r, TransferCategory& c) { return read_string(r, c.icon_name); }},
    {"colorKey", true, [](TextReader& r, TransferCategory& c) { return read_string(r, c.color_key); }},
}};

bool read_payload(TextReader& reader, durud::DurudTonePayload& out) {
    auto payload = durud::read_library_payload(reader);
    if (!payload) return false;
    out = std::move(*payload);
    return true;
}

bool read_flag(TextReader& reader, bool& out) {
    auto flag = reader.read_bool();
    if (!flag) return false;
    out = *flag;
    return true;
}

// The last three values of a tone's array form may be left off.
constexpr std::size_t tone_positional_minimum = 8;

const std::array<Field<TransferTone>, 11> tone_fields{{
    {"id", false, [](TextReader& r, TransferTone& t) { return read_optional_string(r, t.id); }},
    {"name", true, [](TextReader& r, TransferTone& t) { return read_string(r, t.name); }},
    {"ampDspId", true, [](TextReader& r, TransferTone& t) { return read_string(r, t.amp_dsp_id); }},
    {"isFavorited", true, [](TextReader& r, TransferTone& t) { return read_flag(r, t.is_favorited); }},
    {"createdAt", true, [](TextReader& r, TransferTone& t) { return read_string(r, t.created_at); }},
    {"updatedAt", true, [](TextReader& r, TransferTone& t) { return read_string(r, t.updated_at); }},
    {"categoryName", false,
     [](TextReader& r, TransferTone& t) { return read_optional_string(r, t.category_name); }},
    {"payload", true, [](TextReader& r, TransferTone& t) { return read_payload(r, t.payload); }},
    {"cloudId", false, [](TextReader& r, TransferTone& t) { return read_optional_string(r, t.cloud_id); }},
    {"cloudUpdatedAt", false,
     [](TextReader& r, TransferTone& t) { return read_optional_string(r, t.cloud_updated_at); }},
    {"sourceMetaId", false,
     [](TextReader& r, TransferTone& t) { return read_optional_string(r, t.source_meta_id); }},
}};

template <class Record, std::size_t N>
bool read_list(TextReader& reader, std::vector<Record>& out, const std::array<Field<Record>, N>& fields,
               std::size_t positional_minimum) {
    if (!reader.begin_array()) return false;
    for (;;) {
        auto more = reader.next_element();
        if (!more) return false;
        if (!*more) return true;
        Record record;
        if (!read_record(reader, record, fields, positional_minimum)) return false;
        out.push_back(std::move(record));
    }
}

const std::array<Field<TransferDocument>, 4> document_fields{{
    {"version", true, [](TextReader& r, TransferDocument& d) { return read_version(r, d.version); }},
    {"exportedAt", true, [](TextReader& r, TransferDocument& d) { return read_string(r, d.exported_at); }},
    {"categories", true,
     [](TextReader& r, TransferDocument& d) {
         return read_list(r, d.categories, category_fields, category_fields.size());
     }},
    {"tones", true,
     [](TextReader& r, TransferDocument& d) { return read_list(r, d.tones, tone_fields, tone_positional_minimum); }},
}};

bool is_time(std::string_view text) {
    return parse_transfer_time(text).has_value();
}

bool times_read(const TransferDocument& document) {
    if (!is_time(document.exported_at)) return false;
    for (const TransferTone& tone : document.tones) {
        if (!is_time(tone.created_at) || !is_time(tone.updated_at)) return false;
        if (tone.cloud_updated_at && !is_time(*tone.cloud_updated_at)) return false;
    }
    return true;
}

}  // namespace

std::expected<TransferDocument, TransferError> parse_transfer_document(std::string_view text) {
    // The document read whole answers most texts in one pass; only a text it refuses, or
    // a positional top level (which the version probe, having one field, refuses), needs
    // the probe to tell another version from a damaged file.
    auto document = read_whole(text, document_fields, document_fields.size());
    const std::size_t first = text.find_first_not_of(" \t\n\r");
    const bool top_level_array = first != std::string_view::npos && text[first] == '[';
    if (document && !top_level_array) {
        if (document->version != TransferDocument::current_version) {
            return std::unexpected(TransferError::UnsupportedVersion);
        }
        if (!times_read(*document)) return std::unexpected(TransferError::Invalid);
        return std::move(*document);
    }
    const auto probe = read_whole(text, probe_fields, probe_fields.size());
    if (probe && probe->version != TransferDocument::current_version) {
        return std::unexpected(TransferError::UnsupportedVersion);
    }
    return std::unexpected(TransferError::Invalid);
}

}  // namespace brindmoor::library
