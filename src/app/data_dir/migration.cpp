#include "app/data_dir/migration.hpp"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "adapters/private_files/private_files.hpp"

namespace brindmoor::app {

namespace fs = std::filesystem;

namespace {

std::expected<void, std::error_code> failure(std::error_code error) {
    return std::unexpected(error);
}

// Forces the entries of the folder at `path` to stable storage.
std::error_code flush(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {errno, std::system_category()};
    std::error_code error;
    if (::fsync(fd) != 0) error.assign(errno, std::system_category());
    ::close(fd);
    return error;
}

std::error_code last_error() {
    return {errno, std::system_category()};
}

// Copies every byte of the open file `from` to `to`, then forces it to stable storage.
std::error_code copy_contents(int from, int to) {
    struct stat info {};
    if (::fstat(from, &info) != 0) return last_error();
    for (off_t left = info.st_size; left > 0;) {
        const ssize_t sent = ::sendfile(to, from, nullptr, static_cast<std::size_t>(left));
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0) return last_error();
        if (sent == 0) break;  // the file shrank while it was copied
        left -= sent;
    }
    return ::fsync(to) == 0 ? std::error_code{} : last_error();
}

// Writes a copy of `source` as a new file at `destination`, readable by the user alone.
std::error_code copy_privately(const fs::path& source, const fs::path& destination) {
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return last_error();
    const int to = adapters::create_private_file(destination);
    if (to < 0) {
        const auto error = last_error();
        ::close(from);
        return error;
    }
    const auto error = copy_contents(from, to);
    ::close(from);
    ::close(to);
    return error;
}

bool exists_quietly(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

std::expected<void, std::error_code> copy_backups(const fs::path& from, const fs::path& to) {
    if (auto error = adapters::make_private_folder(to)) {
        return failure(error);
    }
    std::error_code error;
    fs::directory_iterator entries(from, error);
    if (error) {
        return failure(error);
    }
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error) {
            return failure(error);
        }
        const auto status = entries->symlink_status(error);
        if (error) {
            return failure(error);
        }
        if (!fs::is_regular_file(status)) {
            continue;  // sub-folders, symbolic links and special files stay behind
        }
        if (auto copied = copy_via_migrating(entries->path(), to / entries->path().filename()); !copied) {
            return copied;
        }
    }
    if (error) {
        return failure(error);
    }
    return {};
}

}  // namespace

std::expected<void, std::error_code> copy_via_migrating(const fs::path& source, const fs::path& destination) {
    auto temporary = destination;
    temporary += ".migrating";
    std::error_code error = copy_privately(source, temporary);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure(error);
    }
    // The copy is on disk before its name says it is complete, and the rename is on disk
    // before the next file is copied: a power loss never leaves a short library.json,
    // which would mark the migration done.
    fs::rename(temporary, destination, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure(error);
    }
    if (error = flush(destination.parent_path().empty() ? fs::path(".") : destination.parent_path()); error) {
        return failure(error);
    }
    return {};
}

std::expected<void, std::error_code> migrate_user_files(const fs::path& older_folder, const fs::path& data_folder) {
    if (auto error = adapters::make_private_folder(data_folder)) {
        return failure(error);
    }
    std::error_code error;
    if (exists_quietly(older_folder / "preferences.json")) {
        if (auto copied = copy_via_migrating(older_folder / "preferences.json", data_folder / "preferences.json");
            !copied) {
            return copied;
        }
    }
    const auto older_backups = older_folder / "Backups";
    if (fs::is_directory(older_backups, error)) {
        if (auto copied = copy_backups(older_backups, data_folder / "Backups"); !copied) {
            return copied;
        }
    }
    return copy_via_migrating(older_folder / "library.json", data_folder / "library.json");
}

}  // namespace brindmoor::app
