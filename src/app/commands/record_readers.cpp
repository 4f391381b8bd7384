/*
 * Turns parsed JSON values into the records commands take, giving up at the first problem and
 * returning its text. A reader checks the outer type first, then pulls members through helpers
 * that build on each other: field rejects duplicates, required_field adds absence, and the typed
 * helpers add the wrong kind of value. Members are read in a fixed order, which decides the error
 * reported when several are wrong. Texts are copied out of the parsed value, while the helpers'
 * pointers are valid only as long as it lives.
 */
#include "app/commands/record_readers.hpp"

#include <utility>

#include "durud/codec/tone_json_reader.hpp"
#include "json/describe.hpp"

namespace brindmoor::app::commands {
namespace {

using Failure = std::unexpected<std::string>;

// Returns the bare unexpected value, which converts to the std::expected of whichever reader
// returns it.
Failure invalid_type(const json::Value& value, std::string_view expected) {
    return Failure(json::invalid_type_text(json::describe_found(value), expected));
}

// The one value of a record's field: none when absent; a field given twice fails.
std::expected<const json::Value*, std::string> field(const json::Object& object, std::string_view name) {
    // The count comes before the lookup because find yields one value and would hide the repeat:
    // {"id":"a","id":"b"} must fail rather than pick one.
    if (object.count(name) > 1) return Failure(json::duplicate_field_text(name));
    return object.find(name);
}

// Only absence is an error here. A JSON null counts as present, so {"name":null} passes this step
// and then fails in required_text as a wrong type, not as a missing field.
std::expected<const json::Value*, std::string> required_field(const json::Object& object,
                                                              std::string_view name) {
    auto found = field(object, name);
    // A duplicate error skips this test and is returned unchanged; on success the pointer is never
    // null, which lets callers dereference it unchecked.
    if (found && *found == nullptr) return Failure(json::missing_field_text(name));
    return found;
}

std::expected<std::string, std::string> required_text(const json::Object& object, std::string_view name) {
    auto found = required_field(object, name);
    if (!found) return Failure(std::move(found.error()));
    if (const std::string* text = (*found)->as_string()) return *text;
    return invalid_type(**found, "a string");
}

// Absent and null give none.
std::expected<std::optional<std::string>, std::string> optional_text(const json::Object& object,
                                                                     std::string_view name) {
    auto found = field(object, name);
    if (!found) return Failure(std::move(found.error()));
    // Null has to be caught before the text check, or it would be reported as an invalid type.
    if (*found == nullptr || (*found)->is_null()) return std::nullopt;
    if (const std::string* text = (*found)->as_string()) return *text;
    return invalid_type(**found, "a string");
}

std::expected<durud::DurudTonePayload, std::string> required_tone(const json::Object& object,
                                                                  std::string_view name) {
    auto found = required_field(object, name);
    if (!found) return Failure(std::move(found.error()));
    return durud::tone_payload_from_value(**found);
}

// The "name" and "payload" members that every tone record carries.
std::expected<durud::SharedToneEntryDto, std::string> named_tone(const json::Object& object) {
    auto name = required_text(object, "name");
    if (!name) return Failure(std::move(name.error()));
    // Read after the name, so an empty object reports the missing name and never mentions the
    // payload.
    auto payload = required_tone(object, "payload");
    if (!payload) return Failure(std::move(payload.error()));
    return durud::SharedToneEntryDto{std::move(*name), std::move(*payload)};
}

}  // namespace

std::expected<library::ToneCategoryFilterDto, std::string> read_category_filter(const json::Value& value) {
    const json::Object* object = value.as_object();
    if (object == nullptr) return invalid_type(value, "internally tagged enum ToneCategoryFilterDto");
    // The kind is fetched without a type check so that a wrong type, such as a number, is reported
    // as a bad variant identifier and not as a bad string.
    auto kind = required_field(*object, "kind");
    if (!kind) return Failure(std::move(kind.error()));
    const std::string* name = (*kind)->as_string();
    if (name == nullptr) return invalid_type(**kind, "variant identifier");
    if (*name == "all") return library::AllTones{};
    if (*name == "uncategorized") return library::UncategorizedTones{};
    if (*name == "category") {
        // The id is looked at only for this kind: {"kind":"category"} fails for the missing id,
        // while {"kind":"all","id":5} gives AllTones.
        auto id = required_text(*object, "id");
        if (!id) return Failure(std::move(id.error()));
        return library::TonesInCategory{std::move(*id)};
    }
    // The list of names repeats the comparisons above and has to change with them.
    return Failure("unknown variant `" + *name + "`, expected one of `all`, `uncategorized`, `category`");
}

std::expected<library::RecentTone, std::string> read_tone_ref(const json::Value& value) {
    const json::Object* object = value.as_object();
    if (object == nullptr) return invalid_type(value, "struct ToneRefDto");
    // Name and payload are checked before the two optional ids. The shared entry serves only as a
    // carrier here: its parts are moved into the RecentTone below.
    auto tone = named_tone(*object);
    if (!tone) return Failure(std::move(tone.error()));
    auto cloud_tone_id = optional_text(*object, "cloudToneId");
    if (!cloud_tone_id) return Failure(std::move(cloud_tone_id.error()));
    auto user_tone_id = optional_text(*object, "userToneId");
    if (!user_tone_id) return Failure(std::move(user_tone_id.error()));
    return library::RecentTone{std::move(tone->name), std::move(tone->payload), std::move(*cloud_tone_id),
                               std::move(*user_tone_id)};
}

// Only the type is checked here; a text that matches no sort gets its error from
// parse_library_sort.
std::expected<library::LibrarySort, std::string> read_library_sort(const json::Value& value) {
    const std::string* text = value.as_string();
    if (text == nullptr) return invalid_type(value, "enum LibrarySort");
    return library::parse_library_sort(*text);
}

std::expected<library::BackfillMap, std::string> read_text_map(const json::Value& value) {
    const json::Object* object = value.as_object();
    if (object == nullptr) return invalid_type(value, "a map");
    library::BackfillMap map;
    for (const json::Member& member : *object) {
        const std::string* text = member.value.as_string();
        // One value that is not a text, null included, fails the whole map; an empty object gives
        // an empty map.
        if (text == nullptr) return invalid_type(member.value, "a string");
        // Repeated keys are allowed here, unlike in field. Assigning over the earlier entry makes
        // the last one win, so {"a":"1","a":"2"} ends with a as 2, where a plain insert would keep
        // 1.
        map.insert_or_assign(member.key, *text);
    }
    return map;
}

// All or nothing: the first bad item ends the read and the entries gathered so far are dropped, so
// a caller never gets a partial list. The error does not say which item failed. An empty array is
// valid and gives no entries.
std::expected<std::vector<durud::SharedToneEntryDto>, std::string> read_shared_tone_entries(
    const json::Value& value) {
    const json::Array* array = value.as_array();
    if (array == nullptr) return invalid_type(value, "a sequence");
    std::vector<durud::SharedToneEntryDto> entries;
    for (const json::Value& item : *array) {
        const json::Object* object = item.as_object();
        if (object == nullptr) return invalid_type(item, "struct SharedToneEntryDto");
        auto entry = named_tone(*object);
        if (!entry) return Failure(std::move(entry.error()));
        entries.push_back(std::move(*entry));
    }
    return entries;
}

}  // namespace brindmoor::app::commands
