#pragma once

#include "library/backup_files.hpp"

namespace brindmoor::adapters {

// Backup files on the local file system (POSIX calls). The folder and the files
// written are the user's alone (0700 and 0600, see private_files.hpp). A file is only opened for
// reading once it is known to be a regular file, and without blocking, so a pipe or
// device put in a backup's place can never stall the caller.
class FileBackupFiles final : public library::BackupFiles {
  public:
    std::expected<std::vector<library::FolderEntry>, std::string> list_folder(
        const std::filesystem::path& dir) override;
    bool exists(const std::filesystem::path& path) override;
    std::expected<void, std::string> create_folder(const std::filesystem::path& dir) override;
    std::expected<void, std::string> write_file(const std::filesystem::path& path,
                                                const ProduceText& produce) override;
    std::expected<void, std::string> rename_file(const std::filesystem::path& from,
                                                 const std::filesystem::path& to) override;
    std::expected<void, std::string> flush_folder(const std::filesystem::path& dir) override;
    bool remove_file(const std::filesystem::path& path) override;
    std::optional<std::filesystem::path> resolve(const std::filesystem::path& path) override;
    std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                                 std::uint64_t max_bytes) override;
    bool read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes,
                           const TakePiece& take) override;
};

}  // namespace brindmoor::adapters
