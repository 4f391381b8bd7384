#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/backup_files.hpp"
#include "library/backup_info.hpp"
#include "library/backup_store.hpp"

namespace brindmoor::library {

// The folder's entries whose extension is exactly "json", newest first by name (see
// newest_first). A missing folder has none; one that cannot be read is an error.
std::expected<std::vector<FolderEntry>, std::string> list_backup_entries(BackupFiles& files,
                                                                         const std::filesystem::path& dir);

// The same as paths in the folder.
std::expected<std::vector<std::filesystem::path>, std::string> list_backups(BackupFiles& files,
                                                                            const std::filesystem::path& dir);

// Deletes the backups beyond the newest `keep`. Only regular files named by a backup
// stamp (copy suffix allowed) count and are deleted, so the user's own files in the
// folder stay, and `written` (the file just made) is never deleted. Errors are ignored.
void prune_backups(BackupStore& store, std::string_view written);

// A backup file as the page shows it; `date` as the caller read it.
BackupInfo backup_info(const std::filesystem::path& path, std::optional<double> date);

// backup_info with the date read from the file name (none when the name is not
// valid UTF-8 or carries no stamp).
BackupInfo describe_backup(const std::filesystem::path& path);

}  // namespace brindmoor::library
