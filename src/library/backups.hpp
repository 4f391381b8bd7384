#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "library/backup_store.hpp"
#include "library/library_controller.hpp"

namespace brindmoor::library {

struct BackupWritten {
    std::string file_name;  // without the folder
    std::uint64_t tones = 0;

    friend bool operator==(const BackupWritten&, const BackupWritten&) = default;
};
struct BackupUnchanged {
    friend bool operator==(const BackupUnchanged&, const BackupUnchanged&) = default;
};
struct BackupFailed {
    std::string message;  // the system's text, for the log only

    friend bool operator==(const BackupFailed&, const BackupFailed&) = default;
};
using BackupOutcome = std::variant<BackupWritten, BackupUnchanged, BackupFailed>;

// Backs the library up into the store's folder, named after `name_time` in local time.
// Nothing is written when the library has no tones or equals the newest backup; old
// backups beyond the store's keep are pruned after a new one is written.
BackupOutcome back_up(LibraryController& controller, BackupStore& store, double name_time);

// The sentence the user sees when a backup failed; with a verb, for an action that
// was not done because of it.
std::string backup_failure_text(std::optional<std::string_view> verb);

// A backup of `kind` ("launch", "manual", "tonevault_import") named after the store's
// clock, logged under "app".
BackupOutcome run_backup(LibraryController& controller, BackupStore& store, std::string_view kind);

// The backup a ToneVault import makes before it changes the library.
BackupOutcome backup_before_import(LibraryController& controller, BackupStore& store);

}  // namespace brindmoor::library
