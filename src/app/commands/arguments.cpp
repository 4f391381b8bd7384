#include "app/commands/arguments.hpp"

#include "app/commands/argument_readers.hpp"
#include "json/text_reader.hpp"

namespace brindmoor::app::commands {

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
    auto parsed = json::parse_json_value(args_json);
    json::Object* object = parsed ? parsed->as_object() : nullptr;
    values.reserve(row.arguments.size());
    for (const ArgumentSlot& argument : row.arguments) {
        json::Value* value = object != nullptr ? object->find(argument.key) : nullptr;
        if (value == nullptr || value->is_null()) {
            if (auto absent = absent_argument(argument.kind)) {
                values.push_back(std::move(*absent));
                continue;
            }
        }
        if (value == nullptr) {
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
