#pragma once

// The user's tones, preferences and backups are theirs alone: the folders that hold
// them are 0700 and the files 0600, also where they already existed more open.

#include <filesystem>
#include <system_error>

namespace brindmoor::adapters {

// Creates the folder and any missing parents (each new one 0700) and takes group and
// other access off the folder itself when it already existed. Failing to tighten an
// existing folder (one the user does not own) is no error: the files in it are private.
std::error_code make_private_folder(const std::filesystem::path& folder);

// Opens a new file at `path` for writing, mode 0600, never through a link and never
// reusing what is at that name: whatever is there (a temporary file a crash left, or
// a link planted in its place) is removed first, and a name taken again meanwhile is
// not opened. The descriptor, or -1 with errno set.
int create_private_file(const std::filesystem::path& path);

}  // namespace brindmoor::adapters
