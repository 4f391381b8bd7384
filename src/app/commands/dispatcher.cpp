/*
 * Checks body registrations against the command table and words the rejection for a state object
 * that is not there. The row lookup runs during registration, so a wrong name, mode or state list
 * stops setup with std::logic_error instead of showing up in a later call.
 */
#include "app/commands/dispatcher.hpp"

#include <algorithm>
#include <stdexcept>

namespace brindmoor::app::commands {

std::string missing_state_text(std::string_view command, std::string_view state) {
    std::string text = "The command ";
    text.append(command).append(" needs ").append(state).append(", which is not ready yet.");
    return text;
}

const CommandRow& Dispatcher::row_for(std::string_view name, Mode mode,
                                      std::initializer_list<std::string_view> states) {
    const CommandRow* row = find_command(name);
    if (row == nullptr) throw std::logic_error("no command row named " + std::string(name));
    if (row->mode != mode)
        throw std::logic_error("command " + std::string(name) + " registered in another mode");
    // Order counts as well as content: prepare names a missing state by its index in this list, so
    // swapped states would be reported under each other's names.
    if (!std::ranges::equal(row->states, states)) {
        throw std::logic_error("command " + std::string(name) + " registered with other state objects");
    }
    // Registered handlers keep this reference, so the row must outlive them.
    return *row;
}

}  // namespace brindmoor::app::commands
