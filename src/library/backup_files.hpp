#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindmoor::library {

// One entry of a folder.
struct FolderEntry {
    std::string name;
    bool regular_file = false;  // after following links
};

// The file work of backups and restore. Every operation blocks the calling thread;
// error texts are the system's descriptions.
class BackupFiles {
  public:
    virtual ~BackupFiles() = default;

    // The folder's entries in the order the system gives them; entries that cannot be
    // read are left out. A missing folder has none; a folder that exists but cannot be
    // read is an error.
    virtual std::expected<std::vector<FolderEntry>, std::string> list_folder(const std::filesystem::path& dir) = 0;

    // Whether something is at the path (its metadata can be read).
    virtual bool exists(const std::filesystem::path& path) = 0;

    // Creates the folder and its missing parents.
    virtual std::expected<void, std::string> create_folder(const std::filesystem::path& dir) = 0;

    // Handed the text produced so far; it may write it out and empty the buffer.
    using TextDrain = std::function<void(std::string& text)>;
    // Appends a file's whole text to the buffer, calling the drain between pieces.
    using ProduceText = std::function<void(std::string& buffer, const TextDrain& drain)>;

    // Creates or replaces the file with the text `produce` makes, written out piece by
    // piece as it is made, and flushes it to disk.
    virtual std::expected<void, std::string> write_file(const std::filesystem::path& path,
                                                        const ProduceText& produce) = 0;

    // Renames within one folder, replacing a file of the new name.
    virtual std::expected<void, std::string> rename_file(const std::filesystem::path& from,
                                                         const std::filesystem::path& to) = 0;

    // Flushes the folder's entries to disk, so that a file renamed into it lasts a power
    // cut; its file's own flush does not cover its name.
    virtual std::expected<void, std::string> flush_folder(const std::filesystem::path& dir) = 0;

    // Deletes a file; whether that worked.
    virtual bool remove_file(const std::filesystem::path& path) = 0;

    // The absolute path with every link resolved; none when it does not resolve.
    virtual std::optional<std::filesystem::path> resolve(const std::filesystem::path& path) = 0;

    // The content of a regular file (links followed) of at most `max_bytes`. None for
    // anything else (a folder, a pipe, a device, a larger file), which is not read at
    // all, and when reading fails.
    virtual std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                                         std::uint64_t max_bytes) = 0;

    // Handed each piece of a file in order; false stops the reading.
    using TakePiece = std::function<bool(std::string_view piece)>;

    // The same file read a piece at a time, for a caller that needs no copy of the whole
    // of it. True when every piece was read and taken; false when `take` stopped the
    // reading, reading failed, or the file is not one read_regular_file reads.
    virtual bool read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes,
                                   const TakePiece& take) = 0;
};

}  // namespace brindmoor::library
