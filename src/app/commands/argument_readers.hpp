#pragma once

// Reading one argument's JSON value by its kind. A failure is the reason the page
// sees after "invalid args `{key}` for command `{command}`: ", worded as the
// record readers of the JSON layer word theirs ("invalid type: integer `5`,
// expected a string", "invalid value: integer `-1`, expected usize", ...).

#include <expected>
#include <optional>
#include <string>

#include "app/commands/argument_value.hpp"
#include "app/commands/command_table.hpp"
#include "json/value.hpp"

namespace brindmoor::app::commands {

// What an absent key (or null) gives for an optional kind; none for a required kind.
std::optional<ArgumentValue> absent_argument(ArgKind kind);

// Reads a present, non-absent value (null of a required kind included). A text is
// moved out of `value`, which is read once.
std::expected<ArgumentValue, std::string> read_argument(ArgKind kind, json::Value& value);

}  // namespace brindmoor::app::commands
