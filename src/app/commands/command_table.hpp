#pragma once

// Every command the page can call, as data: its name, whether it answers on the
// delivering thread or as a task, the state objects it takes and the arguments it
// reads, each in the order they are taken. The bodies are registered apart (one
// file per command area); a row without a body answers "Command {name} not found".

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace brindmoor::app::commands {

enum class Mode : std::uint8_t {
    immediate,  // runs on the delivering thread and answers before dispatch returns
    task,       // runs as a detached task on the runtime
};

// How an argument's JSON value is read (see argument_readers.hpp for the rules).
enum class ArgKind : std::uint8_t {
    text,
    optional_text,
    text_list,
    flag,
    u32,
    optional_u32,
    unsigned_word,
    i64,
    optional_f64,
    f32,
    optional_f32_list,
    tone_payload,
    optional_tone_payload,
    tone_ref,             // ToneRefDto
    category_filter,      // ToneCategoryFilterDto
    library_sort,         // "lastUpdated", "dateAdded" or "name"
    text_map,             // object of text to text
    shared_tone_entries,  // list of SharedToneEntryDto
};

struct ArgumentSlot {
    std::string_view key;
    ArgKind kind;
};

// No row reads more arguments.
inline constexpr std::size_t kMostArguments = 6;

struct CommandRow {
    std::string_view name;
    Mode mode;
    std::span<const std::string_view> states;
    std::span<const ArgumentSlot> arguments;
};

std::span<const CommandRow> command_table();

// The row named exactly `name`; nullptr for any other name.
const CommandRow* find_command(std::string_view name);

// The position of `key` among the row's arguments; the row must have it.
std::size_t argument_index(const CommandRow& row, std::string_view key);

}  // namespace brindmoor::app::commands
