/*
 * Writes a new file beside the old one and puts it in place with a single rename. Each step runs
 * only if the one before it succeeded, and the first error is kept and returned.
 */
#include "adapters/prefs/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "adapters/private_files/private_files.hpp"

namespace brindmoor::adapters {
namespace {

// Must be called straight after the failing call, before another one can change errno.
std::error_code last_error() {
    return {errno, std::generic_category()};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, reporting the error that a deferred write may only show here.
    std::expected<void, std::error_code> close() {
        const int fd = fd_;
        // Given up before the close, even if that fails: the destructor must not close the number
        // again, as it may by then belong to another file.
        fd_ = -1;
        if (::close(fd) != 0) {
            return std::unexpected(last_error());
        }
        return {};
    }

private:
    int fd_;
};

std::expected<void, std::error_code> write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        // A write may take only part of the text: if 4096 of 10000 bytes are written, the loop
        // goes on with the remaining 5904.
        const auto written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(last_error());
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::expected<void, std::error_code> flush_folder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which means the current folder.
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        return std::unexpected(last_error());
    }
    return {};
}

}  // namespace

std::expected<void, std::error_code> replace_file_contents(const std::filesystem::path& path, std::string_view text) {
    auto temporary = path;
    temporary += ".tmp";
    FileDescriptor fd(create_private_file(temporary));
    if (fd.get() < 0) {
        return std::unexpected(last_error());
    }
    auto written = write_all(fd.get(), text);
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (written && ::fsync(fd.get()) != 0) {
        written = std::unexpected(last_error());
    }
    if (written) {
        written = fd.close();
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        written = std::unexpected(last_error());
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return written;
    }
    // An error from here does not mean that the old contents remain: the rename is done, only its
    // survival of a crash is in doubt.
    return flush_folder(path.parent_path());
}

}  // namespace brindmoor::adapters
