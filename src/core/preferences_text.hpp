#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::core {

// Keys ordered bytewise, as the file lists them.
using PreferenceMap = std::map<std::string, std::string, std::less<>>;

// The text of preferences.json: "{}" for an empty map; otherwise one
// `"key": "value"` line per entry in key order, indented by two spaces,
// separated by commas, between "{" and "}" lines; no final line feed.
std::string render_preferences(const PreferenceMap& map);

// Reads preferences.json: one JSON object whose values are all strings,
// surrounded by optional white space; a repeated key keeps its last value.
// Anything else (a byte-order mark, invalid UTF-8, a non-string value, an
// array, trailing text) gives none: the whole file is unusable.
std::optional<PreferenceMap> parse_preferences(std::string_view text);

}  // namespace brindmoor::core
