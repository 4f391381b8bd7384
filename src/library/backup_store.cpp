/*
 * Holds the backup settings given at construction and a set of picked paths; recording and looking
 * up a pick share picks_mutex_, not the mutex that serializes backups, so neither waits for a
 * running backup.
 */
#include "library/backup_store.hpp"

namespace brindmoor::library {

BackupStore::BackupStore(std::filesystem::path dir, std::size_t keep, std::shared_ptr<BackupFiles> files,
                         std::shared_ptr<core::Clock> clock)
    : dir_(std::move(dir)), keep_(keep), files_(std::move(files)), clock_(std::move(clock)) {}

void BackupStore::remember_pick(std::filesystem::path resolved) {
    std::lock_guard lock(picks_mutex_);
    picks_.insert(std::move(resolved));
}

bool BackupStore::was_picked(const std::filesystem::path& resolved) const {
    std::lock_guard lock(picks_mutex_);
    return picks_.contains(resolved);
}

}  // namespace brindmoor::library
