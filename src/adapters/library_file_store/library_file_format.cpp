/*
 * Turns a library document into JSON text and back. Writing goes through write_document, which
 * emits the tones first and offers the growing text to the drain after each one, so a large
 * library need not sit in memory as one string. Reading pulls tokens from one reader shared by
 * nested calls: read_object finds the keys, a callback per record type reads the values, and
 * read_list collects the records. The first error travels up unchanged and ends the read, so no
 * partial document comes out. Key names stand in both the writers and the readers and have to be
 * changed together.
 */
#include "adapters/library_file_store/library_file_format.hpp"

#include <algorithm>
#include <boost/container/small_vector.hpp>
#include <optional>
#include <vector>

#include "durud/codec/tone_json_writer.hpp"
#include "durud/protocol/lenient_tone_reader.hpp"
#include "json/text_reader.hpp"
#include "json/writer.hpp"
#include "library/record_fields.hpp"

namespace brindmoor::adapters {
namespace {

using library::LibraryDocument;
using library::ToneCategory;
using library::UserTone;

template <class T>
using Read = std::expected<T, json::Error>;

// Passed to the cache as well as called directly, so its output may depend on the tone alone;
// anything else would go stale in cached text. The five fields written as optional are the ones
// read_tone accepts as null.
void write_tone(json::Writer& writer, const UserTone& tone) {
    writer.begin_object();
    library::write_text(writer, "id", tone.id);
    library::write_text(writer, "name", tone.name);
    library::write_time(writer, "created_at", tone.created_at);
    library::write_time(writer, "updated_at", tone.updated_at);
    writer.key("payload");
    durud::write_tone_payload(writer, tone.payload);
    library::write_text(writer, "amp_category", tone.amp_category);
    library::write_text(writer, "amp_dsp_id", tone.amp_dsp_id);
    library::write_flag(writer, "is_favorited", tone.is_favorited);
    library::write_text(writer, "source_meta_id", tone.source_meta_id);
    library::write_optional_text(writer, "cloud_id", tone.cloud_id);
    library::write_optional_time(writer, "cloud_updated_at", tone.cloud_updated_at);
    library::write_optional_time(writer, "last_toneharbor_action_at", tone.last_toneharbor_action_at);
    library::write_optional_text(writer, "cloud_error", tone.cloud_error);
    library::write_optional_text(writer, "category_id", tone.category_id);
    writer.end_object();
}

// No field here is optional: read_category demands all five keys and refuses null for them.
void write_category(json::Writer& writer, const ToneCategory& category) {
    writer.begin_object();
    library::write_text(writer, "id", category.id);
    library::write_text(writer, "name", category.name);
    library::write_text(writer, "icon_name", category.icon_name);
    library::write_text(writer, "color_key", category.color_key);
    library::write_time(writer, "created_at", category.created_at);
    writer.end_object();
}

// Walks one object: calls `member(key)` for each member, which reads the value and
// answers whether it knew the key (an unknown key's value is skipped). A key seen twice
// in the object fails.
template <class Member>
Read<void> read_object(json::TextReader& reader, Member member) {
    if (auto begun = reader.begin_object(); !begun) return std::unexpected(begun.error());
    // Keys stay valid as long as the reader; room for a tone's keys without allocating.
    boost::container::small_vector<std::string_view, 16> seen;
    for (;;) {
        // Three outcomes: an error, an empty optional at the object's closing brace, or a key
        // whose value has yet to be read.
        auto key = reader.next_key();
        if (!key) return std::unexpected(key.error());
        if (!*key) return {};
        const std::string_view name = **key;
        // Checked before the value is read, and for unknown keys too, so {"x":1,"x":2} fails
        // although "x" means nothing here. A linear search is enough for so few keys: a tone has
        // 14 known ones, within the 16 that fit without allocating.
        if (std::ranges::find(seen, name) != seen.end()) {
            return std::unexpected(reader.error("duplicate field `" + std::string(name) + "`"));
        }
        seen.emplace_back(name);
        // The callback must read exactly one value when it answers true and leave the reader
        // untouched when it answers false, because the skip below then takes the value. Otherwise
        // the reader would be out of step for the next key.
        Read<bool> known = member(name);
        if (!known) return std::unexpected(known.error());
        if (!*known) {
            if (auto skipped = reader.skip_value(); !skipped) return std::unexpected(skipped.error());
        }
    }
}

// Reads one field's value into `slot`.
Read<void> read_into(json::TextReader& reader, std::optional<std::string>& slot) {
    // The type of the slot picks the overload, so a field declared as optional text accepts only a
    // JSON string. On failure the slot keeps what it held.
    auto text = reader.read_string();
    if (!text) return std::unexpected(text.error());
    slot = std::move(*text);
    return {};
}

Read<void> read_into(json::TextReader& reader, std::optional<double>& slot) {
    auto number = reader.read_number();
    if (!number) return std::unexpected(number.error());
    slot = number->as_f64();
    return {};
}

Read<void> read_into(json::TextReader& reader, std::optional<bool>& slot) {
    auto flag = reader.read_bool();
    if (!flag) return std::unexpected(flag.error());
    slot = *flag;
    return {};
}

// A value that may be null: null leaves the slot empty.
template <class T>
Read<void> read_nullable_into(json::TextReader& reader, std::optional<T>& slot) {
    // Peeking leaves the token in place, so read_into still finds the whole value. A null has to
    // be consumed too, or the next key would not be found.
    auto next = reader.peek();
    if (!next) return std::unexpected(next.error());
    if (*next == json::Token::null) return reader.read_null();
    return read_into(reader, slot);
}

// A required field that the record's object did not hold.
json::Error missing(const json::TextReader& reader, std::string_view key) {
    return reader.error("missing field `" + std::string(key) + "`");
}

// Required fields are gathered in optionals so that an absent key can be told from a real empty
// string, 0 or false. Nullable fields go straight into the tone, where an absent key and a null
// both end as empty; a tone without "cloud_id" is therefore accepted. Making a new field required
// would fail every existing file that lacks it.
Read<UserTone> read_tone(json::TextReader& reader, durud::ToneReadScratch& scratch) {
    std::optional<std::string> id, name, amp_category, amp_dsp_id, source_meta_id;
    std::optional<double> created_at, updated_at;
    std::optional<durud::DurudTonePayload> payload;
    std::optional<bool> is_favorited;
    UserTone tone;
    auto read = read_object(reader, [&](std::string_view key) -> Read<bool> {
        // Starts out as success, which the payload branch relies on: it reports its own error and
        // leaves `done` alone.
        Read<void> done;
        if (key == "id")
            done = read_into(reader, id);
        else if (key == "name")
            done = read_into(reader, name);
        else if (key == "created_at")
            done = read_into(reader, created_at);
        else if (key == "updated_at")
            done = read_into(reader, updated_at);
        else if (key == "amp_category")
            done = read_into(reader, amp_category);
        else if (key == "amp_dsp_id")
            done = read_into(reader, amp_dsp_id);
        else if (key == "is_favorited")
            done = read_into(reader, is_favorited);
        else if (key == "source_meta_id")
            done = read_into(reader, source_meta_id);
        else if (key == "cloud_id")
            done = read_nullable_into(reader, tone.cloud_id);
        else if (key == "cloud_updated_at")
            done = read_nullable_into(reader, tone.cloud_updated_at);
        else if (key == "last_toneharbor_action_at")
            done = read_nullable_into(reader, tone.last_toneharbor_action_at);
        else if (key == "cloud_error")
            done = read_nullable_into(reader, tone.cloud_error);
        else if (key == "category_id")
            done = read_nullable_into(reader, tone.category_id);
        else if (key == "payload") {
            // The payload has its own reader, which goes on from the same position. The scratch
            // comes from the caller and is handed on for one tone after another.
            auto read_payload = durud::read_library_payload_adapters(reader, scratch);
            if (!read_payload) return std::unexpected(read_payload.error());
            payload = std::move(*read_payload);
        } else {
            // Tells read_object to skip the value, so a file with additional keys still loads.
            return false;
        }
        if (!done) return std::unexpected(done.error());
        return true;
    });
    if (!read) return std::unexpected(read.error());
    // Checked only after the whole object is read, since keys may come in any order. If several
    // are absent, the first in this list is named: without "name" and "payload" the error speaks
    // of `name`.
    if (!id) return std::unexpected(missing(reader, "id"));
    if (!name) return std::unexpected(missing(reader, "name"));
    if (!created_at) return std::unexpected(missing(reader, "created_at"));
    if (!updated_at) return std::unexpected(missing(reader, "updated_at"));
    if (!payload) return std::unexpected(missing(reader, "payload"));
    if (!amp_category) return std::unexpected(missing(reader, "amp_category"));
    if (!amp_dsp_id) return std::unexpected(missing(reader, "amp_dsp_id"));
    if (!is_favorited) return std::unexpected(missing(reader, "is_favorited"));
    if (!source_meta_id) return std::unexpected(missing(reader, "source_meta_id"));
    // Each optional opened from here on was checked above; a new required field needs its check
    // before it is dereferenced.
    tone.id = std::move(*id);
    tone.name = std::move(*name);
    tone.created_at = *created_at;
    tone.updated_at = *updated_at;
    tone.payload = std::move(*payload);
    tone.amp_category = std::move(*amp_category);
    tone.amp_dsp_id = std::move(*amp_dsp_id);
    tone.is_favorited = *is_favorited;
    tone.source_meta_id = std::move(*source_meta_id);
    return tone;
}

// Works like read_tone, but with no nullable fields, so a null in any of the five is an error.
Read<ToneCategory> read_category(json::TextReader& reader) {
    std::optional<std::string> id, name, icon_name, color_key;
    std::optional<double> created_at;
    auto read = read_object(reader, [&](std::string_view key) -> Read<bool> {
        Read<void> done;
        if (key == "id")
            done = read_into(reader, id);
        else if (key == "name")
            done = read_into(reader, name);
        else if (key == "icon_name")
            done = read_into(reader, icon_name);
        else if (key == "color_key")
            done = read_into(reader, color_key);
        else if (key == "created_at")
            done = read_into(reader, created_at);
        else
            return false;
        if (!done) return std::unexpected(done.error());
        return true;
    });
    if (!read) return std::unexpected(read.error());
    if (!id) return std::unexpected(missing(reader, "id"));
    if (!name) return std::unexpected(missing(reader, "name"));
    if (!icon_name) return std::unexpected(missing(reader, "icon_name"));
    if (!color_key) return std::unexpected(missing(reader, "color_key"));
    if (!created_at) return std::unexpected(missing(reader, "created_at"));
    // Filled by position: four of the five values are strings, so reordering those members in
    // ToneCategory would swap them without a compile error.
    return ToneCategory{std::move(*id), std::move(*name), std::move(*icon_name), std::move(*color_key),
                        *created_at};
}

// Appends to `out` without clearing it, so the caller passes an empty list. An empty array adds
// nothing, and the first bad record fails the whole list.
template <class List, class ReadRecord>
Read<void> read_list(json::TextReader& reader, List& out, ReadRecord read_record) {
    if (auto begun = reader.begin_array(); !begun) return std::unexpected(begun.error());
    for (;;) {
        auto more = reader.next_element();
        if (!more) return std::unexpected(more.error());
        if (!*more) return {};
        auto record = read_record(reader);
        if (!record) return std::unexpected(record.error());
        out.push_back(std::move(*record));
    }
}

Read<library::LibrarySort> read_sort(json::TextReader& reader) {
    auto text = reader.read_string();
    if (!text) return std::unexpected(text.error());
    // An unknown sort name fails the whole file, which the store then moves aside. A sort name
    // that saved files may hold must therefore stay readable. Going through reader.error turns the
    // parser's message into the error type used here.
    auto sort = library::parse_library_sort(*text);
    if (!sort) return std::unexpected(reader.error(sort.error()));
    return *sort;
}

// The whole text; with a cache, unchanged tones come from it.
void write_document(const LibraryDocument& document, std::string& out, const TextDrain& drain,
                    library::ToneTextCache* cache) {
    // The writer stays bound to `out` while the drain may empty it between tones, so text written
    // earlier must not be looked for in `out`.
    json::Writer writer(out, json::Layout::pretty);
    writer.begin_object();
    writer.key("tones");
    writer.begin_array();
    for (const auto& tone : document.tones.shared()) {
        // Both branches must give the same text for a tone; the cache only saves the work of
        // making it again.
        if (cache) {
            library::write_through_cache(*cache, writer, out, tone, write_tone);
        } else {
            write_tone(writer, *tone);
        }
        // The default drain is an empty std::function, and calling that would throw. At this point
        // the tone is complete, whether cached or newly written.
        if (drain) drain(out);
    }
    writer.end_array();
    writer.key("categories");
    writer.begin_array();
    // Categories are not drained one by one. They stay in `out` with the closing keys, and in a
    // save write_text_and_flush writes that remainder after the producer returns.
    for (const ToneCategory& category : document.categories) write_category(writer, category);
    writer.end_array();
    library::write_text(writer, "sort", library::library_sort_text(document.sort));
    library::write_flag(writer, "seeded_default_categories", document.seeded_default_categories);
    writer.end_object();
}

}  // namespace

void write_library_file(const LibraryDocument& document, std::string& out, const TextDrain& drain) {
    write_document(document, out, drain, nullptr);
}

void write_library_file(const LibraryDocument& document, std::string& out, const TextDrain& drain,
                        library::ToneTextCache& cache) {
    write_document(document, out, drain, &cache);
    // Comes after the last tone, since it ends the cache's current text; called earlier, it would
    // let go of tones still to be written.
    cache.finish_text();
}

// Unlike in a tone, none of the four top-level keys is required: "{}" gives a default document,
// and a file without "categories" loads with an empty list.
std::expected<LibraryDocument, json::Error> read_library_file(std::string_view text) {
    json::TextReader reader(text);
    LibraryDocument document;
    auto read = read_object(reader, [&](std::string_view key) -> Read<bool> {
        Read<void> done;
        if (key == "tones") {
            // Declared outside the per-tone callback so that one scratch serves the whole list.
            durud::ToneReadScratch scratch;
            done = read_list(reader, document.tones,
                             [&](json::TextReader& tones) { return read_tone(tones, scratch); });
        } else if (key == "categories") {
            done = read_list(reader, document.categories, read_category);
        } else if (key == "sort") {
            // Sort and flag return their errors directly, because their results carry a value and
            // do not fit `done`.
            auto sort = read_sort(reader);
            if (!sort) return std::unexpected(sort.error());
            document.sort = *sort;
        } else if (key == "seeded_default_categories") {
            auto flag = reader.read_bool();
            if (!flag) return std::unexpected(flag.error());
            document.seeded_default_categories = *flag;
        } else {
            return false;
        }
        if (!done) return std::unexpected(done.error());
        return true;
    });
    if (!read) return std::unexpected(read.error());
    // read_object stops at the closing brace, so the reader is asked about the rest of the text,
    // and its error fails the file as well.
    if (auto finished = reader.finish(); !finished) return std::unexpected(finished.error());
    return document;
}

}  // namespace brindmoor::adapters
