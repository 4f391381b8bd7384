#pragma once

#include <expected>
#include <filesystem>
#include <system_error>

namespace brindmoor::app {

// Copies `source` to "<destination>.migrating" beside the destination (replacing
// a leftover of an earlier attempt), flushes it, renames it over `destination` and
// flushes the folder. A failed rename removes the temporary; a failed copy or flush
// leaves it as it is.
std::expected<void, std::error_code> copy_via_migrating(const std::filesystem::path& source,
                                                        const std::filesystem::path& destination);

// Copies the user's files from the older folder into the data folder, in this
// order: preferences.json (when present), every plain file directly inside
// Backups (folders and symbolic links are passed over), library.json last, so
// that library.json in the data folder marks a finished migration. The first
// failure ends it; what was copied stays. The older folder is only read.
std::expected<void, std::error_code> migrate_user_files(const std::filesystem::path& older_folder,
                                                        const std::filesystem::path& data_folder);

}  // namespace brindmoor::app
