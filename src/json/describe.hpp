#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/number.hpp"
#include "json/value.hpp"

namespace brindmoor::json {

// Texts for the messages of readers that map JSON onto records, so that every reader
// words them alike.

// What was found, as invalid-type and invalid-value messages name it:
//   null | boolean `true` | integer `1` | integer `-1` | floating point `1.5`
//   | string "x" (written as a JSON string, so quotes and control characters are escaped)
//   | sequence | map
std::string describe_found(const Value& value);
std::string describe_found(const Number& number);
std::string describe_found(bool flag);
std::string describe_found_string(std::string_view text);
inline constexpr std::string_view found_null = "null";
inline constexpr std::string_view found_sequence = "sequence";
inline constexpr std::string_view found_map = "map";

// "invalid type: <found>, expected <expected>"
std::string invalid_type_text(std::string_view found, std::string_view expected);
// "invalid value: <found>, expected <expected>"
std::string invalid_value_text(std::string_view found, std::string_view expected);
// "invalid length <length>, expected <expected>"
std::string invalid_length_text(std::size_t length, std::string_view expected);
// "missing field `<name>`"
std::string missing_field_text(std::string_view name);
// "duplicate field `<name>`"
std::string duplicate_field_text(std::string_view name);

}  // namespace brindmoor::json
