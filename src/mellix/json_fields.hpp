#pragma once

// Strict member access for the documents the assistant reads: a known key may occur
// once, a required one must be there, and each must have its JSON type. Any fault makes
// the whole document unreadable; nothing partial is handed out.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "durud/codec/tone.hpp"
#include "json/value.hpp"

namespace brindmoor::mellix::fields {

struct Unreadable {};

template <class T>
using Read = std::expected<T, Unreadable>;

inline constexpr auto unreadable = std::unexpected(Unreadable{});

Read<const json::Object*> object_of(const json::Value& value);
Read<const json::Array*> array_of(const json::Value& value);
Read<std::string> string_of(const json::Value& value);

// The member named `key`; nullptr when it is missing, or null and `null_is_absent`.
Read<const json::Value*> member(const json::Object& object, std::string_view key, bool null_is_absent = true);
// The same, but missing is unreadable.
Read<const json::Value*> required(const json::Object& object, std::string_view key);

Read<std::string> required_string(const json::Object& object, std::string_view key);
Read<std::optional<std::string>> optional_string(const json::Object& object, std::string_view key);
Read<std::int64_t> required_i64(const json::Object& object, std::string_view key);

// A parameter value: a number as the nearest float, true 1, false 0, anything else 0.
float lenient_float(const json::Value& value);

// One effect slot: "active", "dspId", "params" of {"index" (32-bit integer), "value" (lenient)}.
Read<durud::Effect> effect_of(const json::Value& value);
Read<std::vector<durud::Effect>> sigpath_of(const json::Value& value);

// A list of records, each read by `read`.
template <class T, class ReadOne>
Read<std::vector<T>> list_of(const json::Value& value, ReadOne&& read) {
    auto array = array_of(value);
    if (!array) return unreadable;
    std::vector<T> out;
    out.reserve((*array)->size());
    for (const json::Value& element : **array) {
        auto one = read(element);
        if (!one) return unreadable;
        out.push_back(std::move(*one));
    }
    return out;
}

}  // namespace brindmoor::mellix::fields
