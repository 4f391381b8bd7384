/*
 * Writes a text map as a JSON object and reads it back. Reading is all or nothing: entries gather
 * in a local map that is returned only after the object has ended and the reader's finish has
 * succeeded.
 */
#include "core/preferences_text.hpp"

#include "json/text_reader.hpp"
#include "json/writer.hpp"

namespace brindmoor::core {

std::string render_preferences(const PreferenceMap& map) {
    std::string text;
    json::Writer writer(text, json::Layout::pretty);
    writer.begin_object();
    for (const auto& [key, value] : map) {
        writer.key(key);
        writer.string(value);
    }
    writer.end_object();
    return text;
}

std::optional<PreferenceMap> parse_preferences(std::string_view text) {
    json::TextReader reader(text);
    if (!reader.begin_object()) {
        return std::nullopt;
    }
    PreferenceMap map;
    while (true) {
        auto key = reader.next_key();
        if (!key) {
            return std::nullopt;
        }
        // The outer optional is empty on a reading error, the inner one at the end of the object.
        if (!*key) {
            break;
        }
        std::string name(**key);
        auto value = reader.read_string();
        if (!value) {
            return std::nullopt;
        }
        map.insert_or_assign(std::move(name), std::move(*value));
    }
    if (!reader.finish()) {
        return std::nullopt;
    }
    return map;
}

}  // namespace brindmoor::core
