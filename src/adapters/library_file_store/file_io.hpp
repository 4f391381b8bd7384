#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "adapters/library_file_store/file_bytes.hpp"

namespace brindmoor::adapters {

// "<the system's description> (os error <code>)", the form of every file error the
// user sees.
std::string os_error_text(std::error_code error);

// A whole file as read from disk; `missing` when there is no file at all.
struct FileRead {
    FileBytes contents;
    bool missing = false;
};

// Reads the regular file at `path`; a missing file is no failure. Otherwise the error
// text of what went wrong (also for a folder in the file's place).
std::expected<FileRead, std::string> read_whole_file(const std::filesystem::path& path);

// Handed the text produced so far; it may write it out and empty the buffer.
using TextDrain = std::function<void(std::string& text)>;
// Appends a file's whole text to the buffer, calling the drain between pieces.
using ProduceText = std::function<void(std::string& buffer, const TextDrain& drain)>;

// How much text a drain lets gather before it writes it out.
inline constexpr std::size_t kWritePieceBytes = 256 * 1024;

// Fills the open file `fd` with the text `produce` makes, taking it out of `buffer`
// (whose memory is reused) whenever it holds a piece worth a system call, and flushes
// the file. Each piece is handed to the disk as soon as it is written, so the disk works
// while the rest of the text is produced and the final flush has little left to do.
std::expected<void, std::string> write_text_and_flush(int fd, std::string& buffer,
                                                      const ProduceText& produce);

// Flushes the folder's entries to disk, so that a file renamed into it (or created in
// it) is still there after a crash or power loss; the error text when that fails.
std::expected<void, std::string> flush_folder(const std::filesystem::path& folder);

// Replaces the file at `path` with the text `produce` makes, so that a crash or power
// loss at any moment leaves either the old or the new content: the parent folders are
// created (the file's own folder private, see make_private_folder), the text goes to a
// new private `<name>.tmp` beside it (create_private_file) piece by piece as it is produced
// (through `buffer`, whose memory is reused) and is flushed, the temporary file is
// renamed over `path`, and the folder is flushed so the rename itself lasts. On failure
// `path` keeps its old content, the temporary file is removed, and the error text is
// given.
std::expected<void, std::string> replace_file_durably(const std::filesystem::path& path, std::string& buffer,
                                                      const ProduceText& produce);

}  // namespace brindmoor::adapters
