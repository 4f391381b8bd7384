#include "app/commands/arguments.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "app/commands/argument_readers.hpp"
#include "json/text_reader.hpp"

namespace brindmoor::app::commands {

namespace {

// The value of each of the row's keys, by the key's position in the row.
using FoundValues = std::array<std::optional<json::Value>, kMostArguments>;

// Reads the members of the object at the reader's position, keeping the value of each of
// the row's keys (the last, where a key is repeated); every other value is read too, and
// checked like the rest of the text. False when the value is not an object or not JSON.
bool find_members(const CommandRow& row, json::TextReader& reader, FoundValues& found) {
    const auto token = reader.peek();
    if (!token || *token != json::Token::object || !reader.begin_object()) return false;
    for (;;) {
        const auto key = reader.next_key();
        if (!key) return false;
        if (!*key) return true;
        const auto slot = std::ranges::find(row.arguments, **key, &ArgumentSlot::key);
        auto value = reader.read_value();
        if (!value) return false;
        if (slot != row.arguments.end())
            found[static_cast<std::size_t>(slot - row.arguments.begin())] = std::move(*value);
    }
}

// The values of the row's keys in the call's argument text, which is read whole as a
// JSON text without keeping the parts no key asks for. A text that is not JSON, or whose
// value is not an object, has no keys at all.
void find_values(const CommandRow& row, std::string_view text, FoundValues& found) {
    json::TextReader reader(text);
    if (find_members(row, reader, found) && reader.finish()) return;
    for (std::optional<json::Value>& value : found) value.reset();
}

}  // namespace

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
    std::string text = "invalid args `";
    text.append(key).append("` for command `").append(command).append("`: ").append(reason);
    return text;
}

std::expected<Arguments, std::string> read_arguments(const CommandRow& row, std::string_view args_json) {
    if (args_json.size() > kArgumentTextLimit) {
        return std::unexpected("The call to " + std::string(row.name) +
                               " was refused because its arguments are larger than 8 MiB.");
    }
    std::vector<ArgumentValue> values;
    if (row.arguments.empty()) return Arguments(row, std::move(values));
    FoundValues found;
    find_values(row, args_json, found);
    values.reserve(row.arguments.size());
    for (std::size_t index = 0; index < row.arguments.size(); ++index) {
        const ArgumentSlot& argument = row.arguments[index];
        std::optional<json::Value>& value = found[index];
        if (!value || value->is_null()) {
            if (auto absent = absent_argument(argument.kind)) {
                values.push_back(std::move(*absent));
                continue;
            }
        }
        if (!value) {
            const std::string reason =
                "command " + std::string(row.name) + " missing required key " + std::string(argument.key);
            return std::unexpected(invalid_args_text(argument.key, row.name, reason));
        }
        auto read = read_argument(argument.kind, *value);
        if (!read) return std::unexpected(invalid_args_text(argument.key, row.name, read.error()));
        values.push_back(std::move(*read));
    }
    return Arguments(row, std::move(values));
}

}  // namespace brindmoor::app::commands
