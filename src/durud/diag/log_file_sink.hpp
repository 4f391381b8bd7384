#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace brindmoor::diag {

inline constexpr std::uint64_t kLogRotationBytes = 2 * 1024 * 1024;

// The open log file. Before a line is written, a file that has reached
// kLogRotationBytes is moved to "<name>.1" (replacing an older one) and a fresh
// file is started. Write, move and reopen failures are swallowed: logging must
// never fail its caller. Not thread-safe; the owner serialises calls.
class LogFileSink {
  public:
    // Opens (appending, created with mode 0600 when missing) the file at path.
    static std::expected<LogFileSink, std::error_code> open(std::filesystem::path path);

    LogFileSink(LogFileSink&& other) noexcept;
    LogFileSink& operator=(LogFileSink&& other) noexcept;
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;
    ~LogFileSink();

    // terminated_line is one log line followed by its line feed; it is written with
    // a single unbuffered write.
    void write_line(std::string_view terminated_line);

    std::uint64_t bytes_written() const { return bytes_written_; }

  private:
    LogFileSink(std::filesystem::path path, int fd, std::uint64_t bytes_written);
    void rotate();

    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t bytes_written_ = 0;
};

}  // namespace brindmoor::diag
