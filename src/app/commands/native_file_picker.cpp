/*
 * Forwards to the shell's dialog; the shell:: qualifier is needed, since a plain pick_file would
 * call this member again.
 */
#include "app/commands/native_file_picker.hpp"

namespace brindmoor::app::commands {

boost::asio::awaitable<shell::PickedFile> NativeFilePicker::pick_file(shell::OpenFileRequest request) {
    co_return co_await shell::pick_file(std::move(request));
}

}  // namespace brindmoor::app::commands
