/*
 * Reads typed values out of parsed JSON, reporting every fault as the one value `unreadable`.
 * Lookups by key go through member, which required narrows to members that are there, and the
 * typed readers add a type check on top. effect_of and sigpath_of build on these through list_of,
 * so one bad parameter makes its effect, and with it the whole path, unreadable. The functions
 * share no state. The pointers they return lead into the caller's document, which must outlive
 * them.
 */
#include "mellix/json_fields.hpp"

namespace brindmoor::mellix::fields {

Read<const json::Object*> object_of(const json::Value& value) {
    const json::Object* object = value.as_object();
    if (object == nullptr) return unreadable;
    return object;
}

Read<const json::Array*> array_of(const json::Value& value) {
    const json::Array* array = value.as_array();
    if (array == nullptr) return unreadable;
    return array;
}

Read<std::string> string_of(const json::Value& value) {
    const std::string* text = value.as_string();
    if (text == nullptr) return unreadable;
    return *text;
}

// Success has two forms: a pointer to the value, or nullptr for an absent one. Callers must test
// the result first and the pointer second. The count comes before find, so a repeated key is
// refused instead of one occurrence being picked.
Read<const json::Value*> member(const json::Object& object, std::string_view key, bool null_is_absent) {
    if (object.count(key) > 1) return unreadable;
    const json::Value* value = object.find(key);
    if (value != nullptr && null_is_absent && value->is_null()) return nullptr;
    return value;
}

// Null is not treated as absent here, so {"value": null} passes and the caller's type check
// decides. A successful result never holds nullptr, which is why callers may write `**value`.
Read<const json::Value*> required(const json::Object& object, std::string_view key) {
    auto value = member(object, key, false);
    if (!value || *value == nullptr) return unreadable;
    return value;
}

Read<std::string> required_string(const json::Object& object, std::string_view key) {
    auto value = required(object, key);
    if (!value) return unreadable;
    return string_of(**value);
}

// A missing key and a null both succeed with an empty optional, while a member of another type,
// such as 5, is unreadable.
Read<std::optional<std::string>> optional_string(const json::Object& object, std::string_view key) {
    auto value = member(object, key);
    if (!value) return unreadable;
    if (*value == nullptr) return std::optional<std::string>{};
    auto text = string_of(**value);
    if (!text) return unreadable;
    return std::optional<std::string>(std::move(*text));
}

Read<std::int64_t> required_i64(const json::Object& object, std::string_view key) {
    auto value = required(object, key);
    if (!value) return unreadable;
    const auto integer = (*value)->as_i64();
    if (!integer) return unreadable;
    return *integer;
}

float lenient_float(const json::Value& value) {
    if (const json::Number* number = value.as_number()) return number->as_f32();
    if (const auto flag = value.as_bool()) return *flag ? 1.0f : 0.0f;
    return 0.0f;
}

namespace {

// The index is strict and the value lenient: {"index": 3, "value": true} gives index 3 with 1.0,
// and a null value gives 0.0. Leaving "value" out altogether is still unreadable.
Read<durud::Param> param_of(const json::Value& value) {
    auto object = object_of(value);
    if (!object) return unreadable;
    auto index = required(**object, "index");
    auto raw = required(**object, "value");
    if (!index || !raw) return unreadable;
    const json::Number* number = (*index)->as_number();
    const auto index_value = number == nullptr ? std::nullopt : number->as_i32();
    if (!index_value) return unreadable;
    return durud::Param{.index = *index_value, .value = lenient_float(**raw)};
}

}  // namespace

Read<durud::Effect> effect_of(const json::Value& value) {
    auto object = object_of(value);
    if (!object) return unreadable;
    auto active = required(**object, "active");
    auto dsp_id = required_string(**object, "dspId");
    auto params = required(**object, "params");
    // `active` must be a real boolean, since line by line below its as_bool result is dereferenced
    // without another test.
    if (!active || !dsp_id || !params || !(*active)->is_bool()) return unreadable;
    auto list = list_of<durud::Param>(**params, param_of);
    if (!list) return unreadable;
    return durud::Effect{.active = *(*active)->as_bool(), .dspId = std::move(*dsp_id), .params = std::move(*list)};
}

Read<std::vector<durud::Effect>> sigpath_of(const json::Value& value) {
    return list_of<durud::Effect>(value, effect_of);
}

}  // namespace brindmoor::mellix::fields
