#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "json/number.hpp"
#include "json/value.hpp"

namespace brindmoor::durud {

// A parameter index: a JSON integer within the signed 32-bit range. The error is the text of
// the invalid-type or invalid-value failure.
std::expected<std::int32_t, std::string> index_from_number(const json::Number& number);

// The lenient rule for a parameter's value: a number as its 64-bit value rounded to 32 bits,
// true 1.0, everything else 0.0.
float lenient_param_value(const json::Value& value);
// Inline: a tone reader takes every parameter's value through it.
inline float lenient_param_value(const json::Number& number) {
    return json::Number(number.as_f64()).as_f32();
}

}  // namespace brindmoor::durud
