#pragma once

// The command table's names of the state object types.

#include <string_view>

#include "app/commands/dispatcher.hpp"
#include "durud/session/session_handle.hpp"
#include "library/library_controller.hpp"

namespace brindmoor::app::commands {

template <>
struct StateName<durud::SessionHandle> {
    static constexpr std::string_view value = "durud";
};

template <>
struct StateName<library::LibraryController> {
    static constexpr std::string_view value = "library";
};

}  // namespace brindmoor::app::commands
