#include "adapters/backup_store/file_backup_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "adapters/library_file_store/file_descriptor.hpp"
#include "adapters/library_file_store/file_io.hpp"
#include "adapters/private_files/private_files.hpp"

namespace brindmoor::adapters {
namespace {

namespace fs = std::filesystem;

std::string last_error_text() {
    return os_error_text(std::error_code(errno, std::system_category()));
}

struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

bool is_regular(const struct stat& info, std::uint64_t max_bytes) {
    return S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) <= max_bytes;
}

// How much of a file one read of it in pieces takes at a time.
constexpr std::size_t kReadPieceBytes = 256 * 1024;

// Opens the file at `path` when it is a regular file (links followed) of at most
// `max_bytes` and hands its descriptor and size to `read`; nothing is opened or read
// for anything else, and the answer is then `read`'s empty result.
template <class Read>
auto read_if_regular(const fs::path& path, std::uint64_t max_bytes, Read read) -> decltype(read(0, 0)) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !is_regular(info, max_bytes)) return {};
    // Not blocking: should the entry have been swapped for a pipe since, opening still
    // returns, and the check below refuses it.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !is_regular(info, max_bytes)) return {};
    return read(file.get(), static_cast<std::size_t>(info.st_size));
}

}  // namespace

std::expected<std::vector<library::FolderEntry>, std::string> FileBackupFiles::list_folder(const fs::path& dir) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) return std::vector<library::FolderEntry>{};
    std::unique_ptr<DIR, CloseDirectory> directory(::opendir(dir.c_str()));
    if (!directory) return std::unexpected(last_error_text());
    std::vector<library::FolderEntry> entries;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(directory.get());
        if (entry == nullptr) break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat entry_info {};
        const bool regular = ::fstatat(::dirfd(directory.get()), entry->d_name, &entry_info, 0) == 0 &&
                             S_ISREG(entry_info.st_mode);
        entries.push_back(library::FolderEntry{std::string(name), regular});
    }
    if (errno != 0) return std::unexpected(last_error_text());
    return entries;
}

bool FileBackupFiles::exists(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::expected<void, std::string> FileBackupFiles::create_folder(const fs::path& dir) {
    if (auto error = make_private_folder(dir)) return std::unexpected(os_error_text(error));
    return {};
}

std::expected<void, std::string> FileBackupFiles::write_file(const fs::path& path,
                                                             const ProduceText& produce) {
    FileDescriptor file(create_private_file(path));
    if (!file.valid()) return std::unexpected(last_error_text());
    std::string buffer;
    if (auto written = write_text_and_flush(file.get(), buffer, produce); !written) return written;
    if (!file.close()) return std::unexpected(last_error_text());
    return {};
}

std::expected<void, std::string> FileBackupFiles::rename_file(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(last_error_text());
    return {};
}

std::expected<void, std::string> FileBackupFiles::flush_folder(const fs::path& dir) {
    return adapters::flush_folder(dir);
}

bool FileBackupFiles::remove_file(const fs::path& path) {
    return ::unlink(path.c_str()) == 0;
}

std::optional<fs::path> FileBackupFiles::resolve(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    if (error) return std::nullopt;
    return resolved;
}

std::optional<std::string> FileBackupFiles::read_regular_file(const fs::path& path, std::uint64_t max_bytes) {
    return read_if_regular(path, max_bytes, [](int fd, std::size_t size) -> std::optional<std::string> {
        std::string bytes;
        bool complete = false;
        // Reads straight into the text, without filling it first; stops at the size seen, so
        // a file that keeps growing is not read past the limit.
        bytes.resize_and_overwrite(size, [&](char* data, std::size_t) {
            std::size_t filled = 0;
            while (filled < size) {
                const ssize_t got = ::read(fd, data + filled, size - filled);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) break;
                filled += static_cast<std::size_t>(got);
            }
            complete = filled == size;
            return filled;
        });
        if (!complete) return std::nullopt;
        return bytes;
    });
}

bool FileBackupFiles::read_regular_file(const fs::path& path, std::uint64_t max_bytes, const TakePiece& take) {
    return read_if_regular(path, max_bytes, [&](int fd, std::size_t size) {
        const auto piece = std::make_unique_for_overwrite<char[]>(kReadPieceBytes);
        // Stops at the size seen, like the whole read.
        for (std::size_t left = size; left > 0;) {
            const ssize_t got = ::read(fd, piece.get(), std::min(left, kReadPieceBytes));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0 || !take(std::string_view(piece.get(), static_cast<std::size_t>(got)))) return false;
            left -= static_cast<std::size_t>(got);
        }
        return true;
    });
}

}  // namespace brindmoor::adapters
