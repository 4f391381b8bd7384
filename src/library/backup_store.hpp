#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "core/clock.hpp"
#include "library/backup_files.hpp"

namespace brindmoor::library {

// The backups folder (state object `backups`): where backups go, how many are kept,
// the files behind it, the clock that names new backups, and the backups the user
// picked in this run.
class BackupStore {
  public:
    static constexpr std::size_t default_keep = 50;
    // No backup this program writes comes near it; a larger file is not read.
    static constexpr std::uint64_t max_backup_bytes = 256ull * 1024 * 1024;

    BackupStore(std::filesystem::path dir, std::size_t keep, std::shared_ptr<BackupFiles> files,
                std::shared_ptr<core::Clock> clock);

    const std::filesystem::path& dir() const { return dir_; }
    std::size_t keep() const { return keep_; }
    BackupFiles& files() const { return *files_; }
    const core::Clock& clock() const { return *clock_; }

    // Held for the whole of one backup: two backups at once would pick the same
    // name and temporary file.
    std::unique_lock<std::mutex> serialize_backups() { return std::unique_lock(backup_mutex_); }

    // A file the user picked to restore (its resolved path), which restore then accepts
    // wherever it lies.
    void remember_pick(std::filesystem::path resolved);
    bool was_picked(const std::filesystem::path& resolved) const;

  private:
    std::filesystem::path dir_;
    std::size_t keep_;
    std::shared_ptr<BackupFiles> files_;
    std::shared_ptr<core::Clock> clock_;
    std::mutex backup_mutex_;
    mutable std::mutex picks_mutex_;
    std::set<std::filesystem::path> picks_;  // guarded by picks_mutex_
};

}  // namespace brindmoor::library
