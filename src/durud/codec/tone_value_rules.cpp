/*
 * Converts parsed JSON into parameter indexes and values for both the text reader and the value
 * reader. The index conversion can fail with an error text, whereas the lenient value conversion
 * yields a float for every input.
 */
#include "durud/codec/tone_value_rules.hpp"

#include "json/describe.hpp"

namespace brindmoor::durud {

std::expected<std::int32_t, std::string> index_from_number(const json::Number& number) {
    if (!number.is_integer()) {
        return std::unexpected(json::invalid_type_text(json::describe_found(number), "i32"));
    }
    // An integer can still be out of range: 3000000000 passes the check above and fails here, as
    // an invalid value rather than an invalid type.
    const auto index = number.as_i32();
    if (!index) {
        return std::unexpected(json::invalid_value_text(json::describe_found(number), "i32"));
    }
    return *index;
}

float lenient_param_value(const json::Value& value) {
    if (const json::Number* number = value.as_number()) {
        return lenient_param_value(*number);
    }
    if (const auto flag = value.as_bool()) {
        return *flag ? 1.0f : 0.0f;
    }
    return 0.0f;
}

}  // namespace brindmoor::durud
