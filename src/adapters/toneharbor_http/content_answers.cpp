/*
 * Turns JSON answer bodies into the records the port returns, or nullopt when the shape is wrong.
 * The like and vault readers parse a whole value and then pick members through one helper that
 * rejects repeated keys, while unknown keys are ignored. The tone reader instead works directly on
 * a text reader. Results are all or nothing: one bad element discards its whole list.
 */
#include "adapters/toneharbor_http/content_answers.hpp"

#include "json/text_reader.hpp"
#include "toneharbor/cloud_tone_reader.hpp"

namespace brindmoor::adapters {
namespace {

using json::Object;
using json::Value;
using toneharbor::VaultBank;
using toneharbor::VaultPreset;

// The member `key` when it occurs at most once; nullptr when absent. False when repeated.
bool single_member(const Object& object, std::string_view key, const Value*& member) {
    // Cleared first, so a caller sees nullptr for an absent key. The pointer leads into `object`
    // and is valid only while the parsed value lives.
    member = nullptr;
    const std::size_t count = object.count(key);
    if (count > 1) return false;
    if (count == 1) member = object.find(key);
    return true;
}

// Absent, repeated and non-string members all fail, and `field` is then left unchanged; an empty
// string is accepted.
bool required_text(const Object& object, std::string_view key, std::string& field) {
    const Value* member = nullptr;
    if (!single_member(object, key, member) || member == nullptr || !member->is_string()) return false;
    field = *member->as_string();
    return true;
}

std::optional<VaultBank> read_bank(const Value& value) {
    const Object* object = value.as_object();
    VaultBank bank;
    if (object == nullptr || !required_text(*object, "_id", bank._id) || !required_text(*object, "name", bank.name)) {
        return std::nullopt;
    }
    return bank;
}

std::optional<VaultPreset> read_preset(const Value& value) {
    const Object* object = value.as_object();
    VaultPreset preset;
    if (object == nullptr || !required_text(*object, "_id", preset._id) ||
        !required_text(*object, "bank_id", preset.bank_id) || !required_text(*object, "name", preset.name)) {
        return std::nullopt;
    }
    const Value* data = nullptr;
    if (!single_member(*object, "preset_data", data)) return std::nullopt;
    // Absent and null both leave preset_data at its default, but another type fails the whole
    // preset.
    if (data != nullptr && !data->is_null()) {
        if (!data->is_string()) return std::nullopt;
        preset.preset_data = *data->as_string();
    }
    return preset;
}

// The reader passed in decides what one element must hold. An empty array is a valid answer and
// gives an empty vector, distinct from nullopt.
template <class Record, class ReadRecord>
std::optional<std::vector<Record>> read_list(std::string_view body, ReadRecord read_record) {
    const auto value = json::parse_json_value(body);
    if (!value || !value->is_object()) return std::nullopt;
    const Value* list = nullptr;
    if (!single_member(*value->as_object(), "list", list) || list == nullptr || !list->is_array()) return std::nullopt;
    std::vector<Record> records;
    for (const Value& element : *list->as_array()) {
        auto record = read_record(element);
        if (!record) return std::nullopt;
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace

std::optional<toneharbor::CloudToneLikeResult> read_like_result(std::string_view body) {
    const auto value = json::parse_json_value(body);
    if (!value || !value->is_object()) return std::nullopt;
    const Object& object = *value->as_object();
    toneharbor::CloudToneLikeResult result;
    const Value* success = nullptr;
    const Value* likes = nullptr;
    if (!single_member(object, "success", success) || !single_member(object, "num_likes", likes)) return std::nullopt;
    // Both members are optional and keep the record's defaults when absent. An explicit null is
    // not absence: it fails the type check and with it the answer.
    if (success != nullptr) {
        if (!success->is_bool()) return std::nullopt;
        result.success = *success->as_bool();
    }
    if (likes != nullptr) {
        const auto count = likes->as_i64();
        // A count that does not read as a 64-bit integer rejects the answer instead of being
        // rounded or dropped.
        if (!count) return std::nullopt;
        result.num_likes = *count;
    }
    return result;
}

std::optional<std::vector<VaultBank>> read_vault_banks(std::string_view body) {
    return read_list<VaultBank>(body, read_bank);
}

std::optional<std::vector<VaultPreset>> read_vault_presets(std::string_view body) {
    return read_list<VaultPreset>(body, read_preset);
}

std::optional<toneharbor::CloudTone> read_tone_detail(std::string_view body) {
    json::TextReader reader(body);
    auto tone = toneharbor::read_cloud_tone(reader);
    // Reading a tone is not enough: finish() must succeed too, so the body is judged as a whole
    // and not only by its beginning.
    if (!tone || !reader.finish()) return std::nullopt;
    return std::move(*tone);
}

}  // namespace brindmoor::adapters
