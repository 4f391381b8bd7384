/*
 * Moves whole files between memory and disk with Linux system calls, and hands failures back as
 * text built from errno. A replacement runs through a fixed chain: the folder is made, the text is
 * written to a temporary file beside the target, that file is flushed and closed, it is renamed
 * over the target, and the folder is flushed. The order carries the guarantee: a rename ahead of
 * the flush could leave the new name on incomplete content after a power loss. Reading treats an
 * absent file as a result of its own, not as an error.
 */
#include "adapters/library_file_store/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "adapters/library_file_store/file_descriptor.hpp"
#include "adapters/private_files/private_files.hpp"

namespace brindmoor::adapters {
namespace {

namespace fs = std::filesystem;

// Reads errno, so it has to run straight after the failing call, before another call can change
// it. In a return statement the text is built before the local FileDescriptor is destroyed, so
// closing cannot disturb it.
std::unexpected<std::string> os_failure() {
    return std::unexpected(os_error_text(std::error_code(errno, std::system_category())));
}

// "/data/library.json" gives "/data/library.json.tmp". The temporary file shares the target's
// folder because rename does not work across file systems.
fs::path temporary_path_of(const fs::path& path) {
    const fs::path name = path.filename();
    return path.parent_path() /
           (name.empty() ? fs::path("library.json.tmp") : fs::path(name.string() + ".tmp"));
}

// One write may take fewer bytes than asked for: of 300000 bytes it may take 200000, and the next
// round offers the other 100000.
std::expected<void, std::string> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // A signal arrived before anything was written, so the same bytes are offered again.
            if (errno == EINTR) continue;
            return os_failure();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Creates `path` and fills it with what `produce` writes (write_text_and_flush).
std::expected<void, std::string> write_and_flush(const fs::path& path, std::string& buffer,
                                                 const ProduceText& produce) {
    FileDescriptor file(create_private_file(path));
    if (!file.valid()) return os_failure();
    if (auto written = write_text_and_flush(file.get(), buffer, produce); !written) return written;
    // Closed by hand because an error at close must still stop the rename, and a destructor could
    // not return it.
    if (!file.close()) return os_failure();
    return {};
}

}  // namespace

std::string os_error_text(std::error_code error) {
    // Only these two categories carry errno numbers; another category's value labelled "os error"
    // would mislead.
    if (error.category() != std::system_category() && error.category() != std::generic_category()) {
        return error.message();
    }
    return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

std::expected<void, std::string> write_text_and_flush(int fd, std::string& buffer,
                                                      const ProduceText& produce) {
    std::expected<void, std::string> written;
    off64_t offset = 0;
    // Pieces are cut by size, not by call: with 100000 bytes added each time, the first two calls
    // return at once and the third writes 300000, being past 262144. `offset` counts from 0, so
    // `fd` must stand at the start of its file.
    const TextDrain drain = [&](std::string& text) {
        if (text.size() < kWritePieceBytes) return;
        if (written) written = write_all(fd, text);
        if (written) {
            // Only a request to start writing back; the fsync below is what makes it last.
            ::sync_file_range(fd, offset, static_cast<off64_t>(text.size()), SYNC_FILE_RANGE_WRITE);
            offset += static_cast<off64_t>(text.size());
        }
        text.clear();  // after a failure the rest is only thrown away
    };
    buffer.clear();
    produce(buffer, drain);
    // What remains is usually shorter than a piece, so the drain never took it; without this write
    // the file would lose its end.
    if (written) written = write_all(fd, buffer);
    buffer.clear();
    if (!written) return written;
    if (::fsync(fd) != 0) return os_failure();
    return {};
}

std::expected<void, std::string> flush_folder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    FileDescriptor directory(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid()) return os_failure();
    if (::fsync(directory.get()) != 0) return os_failure();
    return {};
}

std::expected<FileRead, std::string> read_whole_file(const fs::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        // Only ENOENT means there is no file. Other errors, such as denied access, must stay
        // failures, or a caller would take an existing file for an absent one.
        if (errno == ENOENT) return FileRead{{}, true};
        return os_failure();
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return os_failure();
    // Opening a folder read-only succeeds, so it has to be turned away here.
    if (!S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
    // Room for one byte more than the file says it holds, so the read that finds the end
    // lands; files whose size is not what they hold (or that grow meanwhile) get more room.
    std::size_t room = static_cast<std::size_t>(info.st_size) + 1;
    // For a file of 100 bytes the room is 101: the first read can take 100, and the second still
    // has one byte of room and gets 0, the end.
    FileBytes bytes(room);
    std::size_t filled = 0;
    for (;;) {
        // A read into no room returns 0, which would look like the end of the file, so the buffer
        // doubles first. For a reported size of 0 the room goes 1, 2, 4 and on.
        if (filled == room) {
            FileBytes larger(room * 2);
            std::memcpy(larger.data(), bytes.data(), filled);
            bytes = std::move(larger);
            room *= 2;
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, room - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return os_failure();
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.shorten_to(filled);
    return FileRead{std::move(bytes), false};
}

std::expected<void, std::string> replace_file_durably(const fs::path& path, std::string& buffer,
                                                      const ProduceText& produce) {
    const fs::path folder = path.parent_path();
    if (auto error = make_private_folder(folder)) return std::unexpected(os_error_text(error));
    const fs::path temporary = temporary_path_of(path);
    if (auto written = write_and_flush(temporary, buffer, produce); !written) {
        ::unlink(temporary.c_str());
        return written;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // The text is taken before the unlink, which may set errno anew.
        auto failure = os_failure();
        ::unlink(temporary.c_str());
        return failure;
    }
    return flush_folder(folder);
}

}  // namespace brindmoor::adapters
