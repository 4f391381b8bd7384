#pragma once

// The open-file dialog as commands use it, registered as the state object
// "file_picker": the program wires it to the shell's native dialog, tests to a script.

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>

#include "shell/dialogs.hpp"

namespace brindmoor::app::commands {

class FilePicker {
  public:
    virtual ~FilePicker() = default;

    // Shows the dialog and waits until it closes: the chosen file, nothing when the user
    // cancelled, or why the chosen file cannot be used.
    virtual boost::asio::awaitable<shell::PickedFile> pick_file(shell::OpenFileRequest request) = 0;
};

}  // namespace brindmoor::app::commands
