#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/commands/argument_value.hpp"
#include "app/commands/command_table.hpp"

namespace brindmoor::app::commands {

// A call's arguments, read by the kinds of its row; a body takes each by its key.
class Arguments {
  public:
    Arguments(const CommandRow& row, std::vector<ArgumentValue> values)
        : row_(&row), values_(std::move(values)) {}

    // The value of `key`, moved out; T is the kind's type (std::optional<...> for
    // an optional kind).
    template <class T>
    T take(std::string_view key) {
        return std::get<T>(std::move(values_[argument_index(*row_, key)]));
    }

    std::string text(std::string_view key) { return take<std::string>(key); }

  private:
    const CommandRow* row_;
    std::vector<ArgumentValue> values_;
};

// The most argument text one call may bring: far above any real call (twenty shared
// tones, the ids of a large library), so that a page cannot make the core parse, store
// and write out text of any size.
inline constexpr std::size_t kArgumentTextLimit = 8 * 1024 * 1024;

// "invalid args `{key}` for command `{command}`: {reason}"
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

// Reads every argument of the row from the call's JSON argument text, in the row's
// order; the first that fails gives the call's rejection text. Arguments that are
// JSON but not an object count as an object without keys. Text longer than
// kArgumentTextLimit is refused unread.
std::expected<Arguments, std::string> read_arguments(const CommandRow& row, std::string_view args_json);

}  // namespace brindmoor::app::commands
