#pragma once

// Native dialogs for the core: shown on the GTK main thread and awaited from
// the runtime without blocking either side.

#include <boost/asio/awaitable.hpp>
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

// Shows the open-file dialog over the application's active window; answers
// the chosen file, or nothing when the user cancels.
boost::asio::awaitable<std::optional<std::filesystem::path>> pick_file(OpenFileRequest request);

}  // namespace brindmoor::shell
