#pragma once

// Turning the file a dialog answered into a local path. A portal may answer a URI
// (a network share, a phone); GIO maps it to a path where it can, for one through a
// mounted location.

#include <gio/gio.h>

#include <expected>
#include <filesystem>
#include <string>

namespace brindmoor::shell {

// The file's local path, or the sentence the user is shown when it has none.
std::expected<std::filesystem::path, std::string> local_path_of(GFile* file);

}  // namespace brindmoor::shell
