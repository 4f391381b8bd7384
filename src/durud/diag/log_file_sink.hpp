#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace brindmoor::diag {

inline constexpr std::uint64_t kLogRotationBytes = 2 * 1024 * 1024;

// What became of a line handed to the file.
enum class LineOutcome {
    written,
    // Not written: the file is full and could not be rotated. The first line so held
    // back after a written one says `stopped`, so the owner can tell the user once.
    stopped,
    held_back,
};

// The open log file. Before a line is written, a file that has reached
// kLogRotationBytes is moved to "<name>.1" (replacing an older one) and a fresh
// file is started. When that fails (the move or the reopen), lines are held back
// until a later rotation works, so neither file ever grows past the bound. Write,
// move and reopen failures never fail the caller. Not thread-safe; the owner
// serialises calls.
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
    LineOutcome write_line(std::string_view terminated_line);

    std::uint64_t bytes_written() const { return bytes_written_; }

  private:
    LogFileSink(std::filesystem::path path, int fd, std::uint64_t bytes_written);
    void rotate();

    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t bytes_written_ = 0;
    bool holding_back_ = false;
};

}  // namespace brindmoor::diag
