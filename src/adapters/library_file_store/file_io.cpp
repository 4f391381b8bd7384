#include "adapters/library_file_store/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "adapters/library_file_store/file_descriptor.hpp"

namespace brindmoor::adapters {
namespace {

namespace fs = std::filesystem;

std::unexpected<std::string> os_failure() {
    return std::unexpected(os_error_text(std::error_code(errno, std::system_category())));
}

fs::path temporary_path_of(const fs::path& path) {
    const fs::path name = path.filename();
    return path.parent_path() /
           (name.empty() ? fs::path("library.json.tmp") : fs::path(name.string() + ".tmp"));
}

std::expected<void, std::string> write_all_and_flush(const fs::path& path, std::string_view bytes) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.valid()) return os_failure();
    while (!bytes.empty()) {
        const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return os_failure();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(file.get()) != 0) return os_failure();
    if (!file.close()) return os_failure();
    return {};
}

std::expected<void, std::string> flush_folder(const fs::path& folder) {
    FileDescriptor directory(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid()) return os_failure();
    if (::fsync(directory.get()) != 0) return os_failure();
    return {};
}

}  // namespace

std::string os_error_text(std::error_code error) {
    if (error.category() != std::system_category() && error.category() != std::generic_category()) {
        return error.message();
    }
    return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

std::expected<FileRead, std::string> read_whole_file(const fs::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        if (errno == ENOENT) return FileRead{{}, true};
        return os_failure();
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return os_failure();
    if (!S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
    FileRead read;
    read.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == read.bytes.size()) read.bytes.resize(filled + 4096);  // the file grew
        const ssize_t got = ::read(file.get(), read.bytes.data() + filled, read.bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return os_failure();
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    read.bytes.resize(filled);
    return read;
}

std::expected<void, std::string> replace_file_durably(const fs::path& path, std::string_view bytes) {
    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) return std::unexpected(os_error_text(error));
    }
    const fs::path temporary = temporary_path_of(path);
    if (auto written = write_all_and_flush(temporary, bytes); !written) {
        ::unlink(temporary.c_str());
        return written;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        auto failure = os_failure();
        ::unlink(temporary.c_str());
        return failure;
    }
    return flush_folder(folder);
}

}  // namespace brindmoor::adapters
