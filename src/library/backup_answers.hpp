#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "library/backup_store.hpp"
#include "library/library_controller.hpp"
#include "library/restore.hpp"

// What the backup commands answer the page, as compact JSON.
namespace brindmoor::library {

// Makes a "manual" backup: {"kind":"written","tones":N}, {"kind":"unchanged"} or
// {"kind":"failed","message":…} with the sentence for the user. Blocks (file work).
std::string back_up_now(LibraryController& controller, BackupStore& store);

// {"lastBackup": the newest listed backup or null, "directory": the backups folder}.
// Reads the folder, never creates it.
std::string backups_info(BackupStore& store);

// Creates the backups folder so the file dialog can open in it; a failure is ignored.
void prepare_backup_pick(BackupStore& store);

// The entry for the file the user chose (remembered, so restore accepts it), or null
// when the dialog was cancelled.
std::string picked_backup(BackupStore& store, const std::optional<std::filesystem::path>& chosen);

// {"tonesRestored":N,"categoriesRestored":N}.
std::string restore_summary_json(const RestoreSummary& summary);

}  // namespace brindmoor::library
