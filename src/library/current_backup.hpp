#pragma once

#include <filesystem>

#include "library/backup_content.hpp"
#include "library/backup_store.hpp"

namespace brindmoor::library {

// Whether the backup at `path` is a backup document that holds exactly `content`: read
// as a document and written again with the file's own "exportedAt" and version, it
// gives the same bytes. A file edited in any other way, laid out otherwise, unreadable,
// or not a regular file of at most the store's largest backup size is not current.
bool is_current_backup(BackupStore& store, const std::filesystem::path& path, const BackupContent& content);

}  // namespace brindmoor::library
