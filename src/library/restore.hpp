#pragma once

#include <cstdint>
#include <string_view>

#include "library/backup_store.hpp"
#include "library/library_controller.hpp"

namespace brindmoor::library {

struct RestoreSummary {
    std::uint64_t tones_restored = 0;
    std::uint64_t categories_restored = 0;

    friend bool operator==(const RestoreSummary&, const RestoreSummary&) = default;
};

// Replaces the library's tones and categories with those of the backup at `path`;
// the sort order, the seeded flag and the recents stay. Only a file the user picked
// in this run or one inside the backups folder (links resolved) is read, and only when
// it is a regular file of bounded size. Fails with the sentence the user sees; after a
// failed save the status carries the store's text as its last error.
LibraryResult<RestoreSummary> restore_backup(LibraryController& controller, BackupStore& store,
                                             std::string_view path);

}  // namespace brindmoor::library
