#include "durud/diag/diag_log.hpp"

#include <cstdio>
#include <utility>

#include "durud/diag/line_format.hpp"

namespace brindmoor::diag {

std::chrono::system_clock::time_point system_time() {
    return std::chrono::system_clock::now();
}

void echo_to_stderr(std::string_view terminated_line) {
    std::fwrite(terminated_line.data(), 1, terminated_line.size(), stderr);
}

DiagLog::DiagLog(TimeSource time, EchoSink echo) : time_(std::move(time)), echo_(std::move(echo)) {}

void DiagLog::append(std::string_view target, std::string_view message, bool echo) {
    // A bounded message keeps any caller from pinning unbounded memory in the recent lines.
    const std::string terminated = message.size() > kMessageByteLimit
                                       ? format_terminated_line(time_(), target, cap_text(message, kMessageByteLimit))
                                       : format_terminated_line(time_(), target, message);
    if (echo) {
        echo_(terminated);
    }
    // The file lock is held across both steps so that a line reaches the list and the file
    // in the same order, and open_file's copy of the backlog never misses or repeats it.
    const std::lock_guard file_lock(file_mutex_);
    keep_recent(terminated);
    if (file_ && file_->write_line(terminated) == LineOutcome::stopped) {
        tell_file_stopped();
    }
}

void DiagLog::keep_recent(std::string_view terminated_line) {
    const std::lock_guard list_lock(list_mutex_);
    if (recent_lines_.size() >= kRecentLineLimit) {
        recent_lines_.pop_front();
    }
    recent_lines_.emplace_back(terminated_line.substr(0, terminated_line.size() - 1));
}

void DiagLog::tell_file_stopped() {
    const std::string note = format_terminated_line(
        time_(), "diag",
        "log file is full and could not be rotated; lines are kept in memory only until it can be");
    echo_(note);
    keep_recent(note);
}

std::expected<LogFilePaths, std::error_code> DiagLog::open_file(const std::filesystem::path& log_folder) {
    std::error_code error;
    std::filesystem::create_directories(log_folder, error);
    if (error) {
        return std::unexpected(error);
    }
    auto sink = LogFileSink::open(log_folder / "brindmoor.log");
    if (!sink) {
        return std::unexpected(sink.error());
    }
    // Lines logged before the file was opened reach it first, in order; appends wait on the
    // file lock until the file takes over.
    const std::lock_guard file_lock(file_mutex_);
    bool stopped = false;
    {
        const std::lock_guard list_lock(list_mutex_);
        std::string terminated;
        for (const std::string& line : recent_lines_) {
            terminated.assign(line);
            terminated.push_back('\n');
            stopped = sink->write_line(terminated) == LineOutcome::stopped || stopped;
        }
    }
    if (stopped) {
        tell_file_stopped();
    }
    file_ = std::move(*sink);
    return LogFilePaths{log_folder / "brindmoor.log.1", log_folder / "brindmoor.log"};
}

std::string DiagLog::snapshot() const {
    const std::lock_guard lock(list_mutex_);
    std::string text;
    for (const std::string& line : recent_lines_) {
        text += line;
        text.push_back('\n');
    }
    return text;
}

}  // namespace brindmoor::diag
