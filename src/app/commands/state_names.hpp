/*
 * Maps each state type to a fixed text name through StateName specialisations, so code that knows
 * only the type gets the name at compile time from StateName<T>::value. A specialisation must be
 * visible before StateName is first used with its type, so command sources that take one of these
 * types as state include this header. The names here all differ from one another.
 */
#pragma once

// The command table's names of the state object types.

#include <string_view>

#include "app/commands/dispatcher.hpp"
#include "app/commands/file_picker.hpp"
#include "app/log_paths.hpp"
#include "durud/session/session_handle.hpp"
#include "library/backup_store.hpp"
#include "library/library_controller.hpp"
#include "mellix/conversation.hpp"

namespace brindmoor::app::commands {

template <>
struct StateName<durud::SessionHandle> {
    static constexpr std::string_view value = "durud";
};

template <>
struct StateName<library::LibraryController> {
    static constexpr std::string_view value = "library";
};

template <>
struct StateName<LogPaths> {
    static constexpr std::string_view value = "paths";
};

template <>
struct StateName<library::BackupStore> {
    static constexpr std::string_view value = "backups";
};

template <>
struct StateName<FilePicker> {
    static constexpr std::string_view value = "file_picker";
};

template <>
struct StateName<mellix::ConversationController> {
    static constexpr std::string_view value = "conversation";
};

template <>
struct StateName<mellix::HistoryStore> {
    static constexpr std::string_view value = "history";
};

}  // namespace brindmoor::app::commands
