#pragma once

#include "app/commands/file_picker.hpp"

namespace brindmoor::app::commands {

// The shell's native open-file dialog.
class NativeFilePicker final : public FilePicker {
  public:
    boost::asio::awaitable<shell::PickedFile> pick_file(shell::OpenFileRequest request) override;
};

}  // namespace brindmoor::app::commands
