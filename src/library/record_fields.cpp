/*
 * Writes single members of a JSON object, each call putting out a key and then one value, so
 * members appear in the order of the calls.
 */
#include "library/record_fields.hpp"

namespace brindmoor::library {

void write_text(json::Writer& writer, std::string_view key, std::string_view value) {
    writer.key(key);
    writer.string(value);
}

void write_time(json::Writer& writer, std::string_view key, double value) {
    writer.key(key);
    writer.f64(value);
}

void write_flag(json::Writer& writer, std::string_view key, bool value) {
    writer.key(key);
    writer.boolean(value);
}

void write_optional_text(json::Writer& writer, std::string_view key,
                         const std::optional<std::string>& value) {
    // The key is already out when the value is checked, so both branches have to write something
    // after it.
    writer.key(key);
    if (value) {
        writer.string(*value);
    } else {
        writer.null();
    }
}

void write_optional_time(json::Writer& writer, std::string_view key, const std::optional<double>& value) {
    writer.key(key);
    if (value) {
        writer.f64(*value);
    } else {
        writer.null();
    }
}

}  // namespace brindmoor::library
