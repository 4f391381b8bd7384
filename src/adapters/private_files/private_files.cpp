/*
 * Creates folders and files that only their owner can enter or read. Folders are made from the
 * nearest existing ancestor downwards, and files are always created new, so that the private mode
 * applies from the first moment.
 */
#include "adapters/private_files/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace brindmoor::adapters {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

// How often a name found taken is cleared before giving up: more than once only
// while something keeps putting a file there.
constexpr int kCreateAttempts = 3;

std::error_code last_error() {
    return {errno, std::system_category()};
}

// Follows links, so a link to a folder counts as one.
bool is_folder(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Tries the folder itself first and goes up only when a parent is missing. With only /a present,
// /a/b/c fails with ENOENT, /a/b is made, then /a/b/c is tried again.
std::error_code create_folders(const std::filesystem::path& folder) {
    if (folder.empty() || ::mkdir(folder.c_str(), kPrivateFolderMode) == 0) return {};
    if (errno == EEXIST)
        return is_folder(folder) ? std::error_code{} : std::make_error_code(std::errc::not_a_directory);
    // A path that is its own parent, such as the root, ends the recursion.
    if (errno != ENOENT || folder.parent_path() == folder) return last_error();
    if (auto error = create_folders(folder.parent_path())) return error;
    // Another process may have made the folder in the meantime, which is as good as making it
    // here.
    if (::mkdir(folder.c_str(), kPrivateFolderMode) == 0 || (errno == EEXIST && is_folder(folder))) return {};
    return last_error();
}

}  // namespace

std::error_code make_private_folder(const std::filesystem::path& folder) {
    if (auto error = create_folders(folder)) return error;
    struct stat info {};
    // Any group or other bit triggers the change: 0755 & 077 is 055, while 0700 gives 0 and is
    // left alone.
    if (!folder.empty() && ::stat(folder.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
        (void)::chmod(folder.c_str(), kPrivateFolderMode);
    }
    return {};
}

// Returns a descriptor that the caller must close, or -1 with errno set. A file already at `path`
// is deleted.
int create_private_file(const std::filesystem::path& path) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        int fd = -1;
        do {
            // O_EXCL is essential: opening an existing file would keep its old mode and owner.
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST) return fd;
        // Removes the name only, never what a link there points to.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    }
    // The unlink calls may have changed errno, so the reason for giving up is set again.
    errno = EEXIST;
    return -1;
}

}  // namespace brindmoor::adapters
