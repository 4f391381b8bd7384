/*
 * Builds the wording of JSON mapping errors in two steps. The describe_found functions name what
 * was read, with the Value overload passing scalars on to the narrower ones, and the text
 * functions set such a name beside what was expected. Nothing here keeps state.
 */
#include "json/describe.hpp"

#include "json/number_text.hpp"
#include "json/string_text.hpp"

namespace brindmoor::json {

std::string describe_found(const Number& number) {
    std::string out;
    if (number.is_integer()) {
        out = "integer `";
        if (const auto value = number.as_u64()) {
            append_integer_text(out, *value);
        } else {
            // Reached when the integer has no unsigned form, as with -1; it must then have a
            // signed one, because the optional is dereferenced unchecked.
            append_integer_text(out, *number.as_i64());
        }
    } else {
        out = "floating point `";
        append_double_text(out, number.as_f64());
    }
    out.push_back('`');
    return out;
}

std::string describe_found(bool flag) {
    return flag ? "boolean `true`" : "boolean `false`";
}

// Has a name of its own because a char pointer given to describe_found would convert to bool
// before any class type. The text is written in full, however long.
std::string describe_found_string(std::string_view text) {
    std::string out = "string ";
    append_json_string(out, text);
    return out;
}

// Each dereference relies on the case having matched the accessor's type. Arrays and objects are
// named by kind alone, without their contents.
std::string describe_found(const Value& value) {
    switch (value.type()) {
        case Value::Type::null:
            return std::string(found_null);
        case Value::Type::boolean:
            return describe_found(*value.as_bool());
        case Value::Type::number:
            return describe_found(*value.as_number());
        case Value::Type::string:
            return describe_found_string(*value.as_string());
        case Value::Type::array:
            return std::string(found_sequence);
        case Value::Type::object:
            return std::string(found_map);
    }
    return std::string(found_null);
}

std::string invalid_type_text(std::string_view found, std::string_view expected) {
    std::string out = "invalid type: ";
    out.append(found).append(", expected ").append(expected);
    return out;
}

std::string invalid_value_text(std::string_view found, std::string_view expected) {
    std::string out = "invalid value: ";
    out.append(found).append(", expected ").append(expected);
    return out;
}

std::string invalid_length_text(std::size_t length, std::string_view expected) {
    std::string out = "invalid length ";
    out.append(std::to_string(length)).append(", expected ").append(expected);
    return out;
}

// The name goes in as it stands, without the escaping that found strings get. push_back returns
// nothing, so it has to end the chain.
std::string missing_field_text(std::string_view name) {
    std::string out = "missing field `";
    out.append(name).push_back('`');
    return out;
}

std::string duplicate_field_text(std::string_view name) {
    std::string out = "duplicate field `";
    out.append(name).push_back('`');
    return out;
}

}  // namespace brindmoor::json
