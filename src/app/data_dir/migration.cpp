#include "app/data_dir/migration.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace brindmoor::app {

namespace fs = std::filesystem;

namespace {

std::expected<void, std::error_code> failure(std::error_code error) {
    return std::unexpected(error);
}

// Forces what was written to the file or folder at `path` to stable storage.
std::error_code flush(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {errno, std::system_category()};
    std::error_code error;
    if (::fsync(fd) != 0) error.assign(errno, std::system_category());
    ::close(fd);
    return error;
}

bool exists_quietly(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

std::expected<void, std::error_code> copy_backups(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to, error);
    if (error) {
        return failure(error);
    }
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
    std::error_code error;
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    if (!error) error = flush(temporary);
    if (error) {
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
    std::error_code error;
    fs::create_directories(data_folder, error);
    if (error) {
        return failure(error);
    }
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
