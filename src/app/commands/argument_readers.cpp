/*
 * Converts the JSON arguments of a command into typed values, or into an error text saying what
 * was found and what was expected. read_argument picks a reader by the argument's kind; the reader
 * returns a plain C++ value, which wrap or optional_of then stores as an ArgumentValue.
 * absent_argument is the counterpart for an argument with no value: it supplies an empty optional
 * for the optional kinds and nothing for the others.
 */
#include "app/commands/argument_readers.hpp"

#include <limits>
#include <utility>

#include "app/commands/record_readers.hpp"
#include "durud/codec/tone_json_reader.hpp"
#include "json/describe.hpp"

namespace brindmoor::app::commands {
namespace {

using Read = std::expected<ArgumentValue, std::string>;

std::unexpected<std::string> invalid_type(const json::Value& value, std::string_view expected) {
    return std::unexpected(json::invalid_type_text(json::describe_found(value), expected));
}

// Passes a record reader's result on as an argument value.
template <class T>
Read wrap(std::expected<T, std::string> read) {
    if (!read) return std::unexpected(std::move(read.error()));
    // Names the stored type outright, so what a command later takes out has exactly the type T
    // that the reader produced.
    return ArgumentValue(std::in_place_type<T>, std::move(*read));
}

std::expected<std::string, std::string> read_text(const json::Value& value) {
    // Copies, because read_list hands its elements over as const.
    if (const std::string* text = value.as_string()) return *text;
    return invalid_type(value, "a string");
}

// A text argument, moved out of the call's parsed arguments.
std::expected<std::string, std::string> take_text(json::Value& value) {
    // Leaves the JSON string moved from, so a text argument can be read only once.
    if (std::string* text = value.as_string()) return std::move(*text);
    return invalid_type(value, "a string");
}

// Integers only: a float is the wrong type, a negative or too large one the wrong value.
template <class Integer>
std::expected<Integer, std::string> read_integer(const json::Value& value, std::string_view name) {
    const json::Number* number = value.as_number();
    if (number == nullptr || !number->is_integer()) return invalid_type(value, name);
    // Instantiated only for std::int64_t, where as_i64 is the whole range check and the cast
    // changes nothing.
    if constexpr (std::is_signed_v<Integer>) {
        if (const auto read = number->as_i64()) return static_cast<Integer>(*read);
    } else {
        const auto read = number->as_u64();
        // For u32, 4294967295 passes, while 4294967296 fits 64 bits but exceeds the limit and
        // falls through to the invalid value error. A negative number such as -1 has no unsigned
        // reading and ends there too.
        if (read && *read <= std::numeric_limits<Integer>::max()) return static_cast<Integer>(*read);
    }
    return std::unexpected(json::invalid_value_text(json::describe_found(*number), name));
}

std::expected<float, std::string> read_f32(const json::Value& value) {
    // Takes any JSON number, integers included, so a page may send 1 where a float is expected.
    if (const json::Number* number = value.as_number()) return number->as_f32();
    return invalid_type(value, "f32");
}

// An array whose elements `element` reads; the first bad element decides.
template <class Element>
auto read_list(const json::Value& value, Element element)
    -> std::expected<std::vector<typename std::invoke_result_t<Element, const json::Value&>::value_type>,
                     std::string> {
    const json::Array* array = value.as_array();
    if (array == nullptr) return invalid_type(value, "a sequence");
    std::vector<typename std::invoke_result_t<Element, const json::Value&>::value_type> items;
    items.reserve(array->size());
    for (const json::Value& item : *array) {
        auto read = element(item);
        // Items read so far are dropped, so a caller gets the complete list or an error. An empty
        // array gives an empty list.
        if (!read) return std::unexpected(std::move(read.error()));
        items.push_back(std::move(*read));
    }
    return items;
}

std::expected<durud::DurudTonePayload, std::string> read_tone(const json::Value& value) {
    return durud::tone_payload_from_value(value);
}

template <class T>
Read optional_of(std::expected<T, std::string> read) {
    if (!read) return std::unexpected(std::move(read.error()));
    // Stores std::optional<T>, a different type from the plain T that wrap stores, so a command
    // must take the optional type even when a value was given.
    return ArgumentValue(std::in_place_type<std::optional<T>>, std::move(*read));
}

}  // namespace

std::optional<ArgumentValue> absent_argument(ArgKind kind) {
    switch (kind) {
        case ArgKind::optional_text:
            return ArgumentValue(std::optional<std::string>());
        case ArgKind::optional_u32:
            return ArgumentValue(std::optional<std::uint32_t>());
        case ArgKind::optional_f64:
            return ArgumentValue(std::optional<double>());
        case ArgKind::optional_f32_list:
            return ArgumentValue(std::optional<std::vector<float>>());
        case ArgKind::optional_tone_payload:
            return ArgumentValue(std::optional<durud::DurudTonePayload>());
        // Covers the required kinds, for which nothing can stand in. A new optional kind needs its
        // own case above, or it would be treated as required.
        default:
            return std::nullopt;
    }
}

// The value is not const because the text kinds move their string out of it; the other readers
// leave it unchanged.
Read read_argument(ArgKind kind, json::Value& value) {
    switch (kind) {
        case ArgKind::text:
            return wrap(take_text(value));
        case ArgKind::optional_text:
            return optional_of(take_text(value));
        case ArgKind::text_list:
            return wrap(read_list(value, read_text));
        case ArgKind::flag:
            if (const auto flag = value.as_bool()) return ArgumentValue(std::in_place_type<bool>, *flag);
            return invalid_type(value, "a boolean");
        case ArgKind::u32:
            return wrap(read_integer<std::uint32_t>(value, "u32"));
        case ArgKind::optional_u32:
            return optional_of(read_integer<std::uint32_t>(value, "u32"));
        case ArgKind::unsigned_word:
            // "usize" is only the type name used in error texts; the value is read as a 64-bit
            // unsigned integer.
            return wrap(read_integer<std::uint64_t>(value, "usize"));
        case ArgKind::i64:
            return wrap(read_integer<std::int64_t>(value, "i64"));
        case ArgKind::optional_f64:
            if (const auto number = value.as_f64()) {
                // Built directly as a filled optional, with the same stored type as the empty one
                // from absent_argument.
                return ArgumentValue(std::in_place_type<std::optional<double>>, *number);
            }
            return invalid_type(value, "f64");
        case ArgKind::f32:
            return wrap(read_f32(value));
        case ArgKind::optional_f32_list:
            return optional_of(read_list(value, read_f32));
        case ArgKind::tone_payload:
            return wrap(read_tone(value));
        case ArgKind::optional_tone_payload:
            return optional_of(read_tone(value));
        case ArgKind::tone_ref:
            return wrap(read_tone_ref(value));
        case ArgKind::category_filter:
            return wrap(read_category_filter(value));
        case ArgKind::library_sort:
            return wrap(read_library_sort(value));
        case ArgKind::text_map:
            return wrap(read_text_map(value));
        case ArgKind::shared_tone_entries:
            return wrap(read_shared_tone_entries(value));
    }
    // Reaching this is undefined behaviour, so a new ArgKind must get a case in the switch that
    // returns.
    std::unreachable();
}

}  // namespace brindmoor::app::commands
