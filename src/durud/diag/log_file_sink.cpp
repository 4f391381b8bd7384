#include "durud/diag/log_file_sink.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace brindmoor::diag {
namespace {

// The log may hold amp names, account names and service answers: only the user
// may read it.
constexpr mode_t kLogFileMode = 0600;

int open_for_append(const std::filesystem::path& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kLogFileMode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::uint64_t length_of(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::expected<LogFileSink, std::error_code> LogFileSink::open(std::filesystem::path path) {
    const int fd = open_for_append(path);
    if (fd < 0) {
        return std::unexpected(std::error_code(errno, std::system_category()));
    }
    const std::uint64_t length = length_of(fd);
    return LogFileSink(std::move(path), fd, length);
}

LogFileSink::LogFileSink(std::filesystem::path path, int fd, std::uint64_t bytes_written)
    : path_(std::move(path)), fd_(fd), bytes_written_(bytes_written) {}

LogFileSink::LogFileSink(LogFileSink&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      bytes_written_(std::exchange(other.bytes_written_, 0)),
      holding_back_(std::exchange(other.holding_back_, false)) {}

LogFileSink& LogFileSink::operator=(LogFileSink&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        bytes_written_ = std::exchange(other.bytes_written_, 0);
        holding_back_ = std::exchange(other.holding_back_, false);
    }
    return *this;
}

LogFileSink::~LogFileSink() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

LineOutcome LogFileSink::write_line(std::string_view terminated_line) {
    if (fd_ < 0 || bytes_written_ >= kLogRotationBytes) {
        rotate();
    }
    if (fd_ < 0 || bytes_written_ >= kLogRotationBytes) {
        return std::exchange(holding_back_, true) ? LineOutcome::held_back : LineOutcome::stopped;
    }
    holding_back_ = false;
    if (write_all(fd_, terminated_line)) {
        bytes_written_ += terminated_line.size();
    }
    return LineOutcome::written;
}

void LogFileSink::rotate() {
    if (fd_ >= 0) {
        std::filesystem::path previous = path_;
        previous += ".1";
        // A failed move leaves the full file in place; the reopen below then finds it
        // full and lines are held back.
        (void)::rename(path_.c_str(), previous.c_str());
    }
    const int fresh = open_for_append(path_);
    // Moved or not, the old file is full: nothing more goes into it.
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fresh;
    // The reopened file's own length: after a failed move it is the full file again.
    bytes_written_ = fresh >= 0 ? length_of(fresh) : 0;
}

}  // namespace brindmoor::diag
