#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "durud/diag/log_file_sink.hpp"

namespace brindmoor::diag {

// Where lines get their time stamp; tests hand in a fixed instant.
using TimeSource = std::function<std::chrono::system_clock::time_point()>;

// Receives an echoed line, line feed included; the real one writes to standard error.
using EchoSink = std::function<void(std::string_view)>;

std::chrono::system_clock::time_point system_time();
void echo_to_stderr(std::string_view terminated_line);

// The two log files in the order the diagnostics upload reads them.
struct LogFilePaths {
    std::filesystem::path previous;  // <folder>/brindmoor.log.1
    std::filesystem::path current;   // <folder>/brindmoor.log

    friend bool operator==(const LogFilePaths&, const LogFilePaths&) = default;
};

inline constexpr std::size_t kRecentLineLimit = 20'000;

// One diagnostic log: a bounded list of recent lines in memory plus an optional
// rotating file. Safe to use from any number of threads. The process has one of
// these behind diag_log (see diag.hpp); tests build their own.
class DiagLog {
  public:
    explicit DiagLog(TimeSource time = system_time, EchoSink echo = echo_to_stderr);

    DiagLog(const DiagLog&) = delete;
    DiagLog& operator=(const DiagLog&) = delete;

    void append(std::string_view target, std::string_view message, bool echo);

    // Opens the log file in log_folder, flushes the lines kept so far into it and
    // replaces any file opened before. On failure the log goes on as it was.
    std::expected<LogFilePaths, std::error_code> open_file(const std::filesystem::path& log_folder);

    // Every line kept in memory, oldest first, each followed by a line feed.
    std::string snapshot() const;

  private:
    // Both run under the file lock.
    void keep_recent(std::string_view terminated_line);
    // Says once, on standard error and in the recent lines, that the file takes no more lines.
    void tell_file_stopped();

    TimeSource time_;
    EchoSink echo_;

    // Lock order: file_mutex_, then list_mutex_. Appends hold both so the list and the file
    // agree; snapshots take only the list lock.
    std::mutex file_mutex_;
    std::optional<LogFileSink> file_;
    mutable std::mutex list_mutex_;
    std::deque<std::string> recent_lines_;
};

}  // namespace brindmoor::diag
