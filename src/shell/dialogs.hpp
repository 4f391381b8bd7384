#pragma once

// Native dialogs for the core: shown on the GTK main thread and awaited from
// the runtime without blocking either side.

#include <boost/asio/awaitable.hpp>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brindmoor::shell {

struct FileFilter {
    std::string name;                   // e.g. "JSON"
    std::vector<std::string> patterns;  // e.g. {"*.json"}
};

struct OpenFileRequest {
    std::string title;
    std::vector<FileFilter> filters;
    std::optional<std::filesystem::path> start_folder;
};

// What the open-file dialog answers: the chosen file's local path, nothing when the user
// cancelled, or why the chosen file cannot be used, as a sentence for the user.
using PickedFile = std::expected<std::optional<std::filesystem::path>, std::string>;

// Shows the open-file dialog over the application's active window and waits until it closes.
boost::asio::awaitable<PickedFile> pick_file(OpenFileRequest request);

}  // namespace brindmoor::shell
