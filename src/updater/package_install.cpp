/*
 * Replaces a program by writing a sibling file and renaming it, so that the program's path leads
 * to either the old or the complete new content. A TemporaryFile owns the descriptor and the name,
 * which makes each early return clean up after itself.
 */
#include "updater/package_install.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brindmoor::updater {
namespace {

// ".<name>.update-XXXXXX" beside the file, the X's for mkostemp to fill in.
std::string temporary_name(const std::filesystem::path& beside) {
    std::string name = ".";
    name += beside.filename().string();
    name += ".update-XXXXXX";
    // "/opt/app/tool" gives "/opt/app/.tool.update-XXXXXX"; the same folder is needed because
    // rename does not work across file systems.
    return (beside.parent_path() / name).string();
}

// The temporary file: removed and closed unless it was renamed into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& beside) : path_(temporary_name(beside)) {
        // mkstemp creates the file 0600.
        fd_ = mkostemp(path_.data(), O_CLOEXEC);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) close(fd_);
        // Without a descriptor no file was created, so there is nothing to remove.
        if (!kept_ && fd_ >= 0) unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

  private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

// Reads errno, so it must directly follow the failed call.
std::unexpected<std::string> system_failure(std::string_view step) {
    return std::unexpected(std::string(step) + ": " + std::strerror(errno));
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than offered; the rest goes into the next round.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::expected<void, std::string> install_package(const std::filesystem::path& program, std::string_view package,
                                                 const PackageCheck& check) {
    TemporaryFile file(program);
    if (file.fd() < 0) return system_failure("creating the temporary file beside the program");
    if (!write_all(file.fd(), package)) return system_failure("writing the package");
    // Writing has left the file offset at the end, so a check has to seek or read by position. It
    // runs before fchmod, so a refused package never becomes executable.
    if (auto checked = check(file.fd()); !checked) return std::unexpected(checked.error());
    if (fchmod(file.fd(), 0755) != 0) return system_failure("making the package executable");
    // The content is flushed before the rename, or a crash could leave the program's name on
    // incomplete data.
    if (fsync(file.fd()) != 0) return system_failure("flushing the package");
    if (rename(file.path().c_str(), program.c_str()) != 0) return system_failure("renaming the package over the program");
    file.keep();
    // The rename itself is flushed with the folder.
    if (const int folder = open(program.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return {};
}

}  // namespace brindmoor::updater
