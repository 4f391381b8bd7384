#pragma once

#include <filesystem>

#include "library/backup_content.hpp"
#include "library/backup_store.hpp"

namespace brindmoor::library {

// Whether the backup at `path` is a backup document that holds exactly `content`: the
// content written with the file's own "exportedAt" and the version every backup is
// written with (1) gives the file's bytes, and those read as a document. A file of
// another version, edited in any other way, laid out otherwise, unreadable, or not a
// regular file of at most the store's largest backup size is not current.
bool is_current_backup(BackupStore& store, const std::filesystem::path& path, const BackupContent& content);

}  // namespace brindmoor::library
