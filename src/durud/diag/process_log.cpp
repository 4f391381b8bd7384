#include "durud/diag/diag.hpp"

namespace brindmoor::diag {

DiagLog& process_log() {
    // Deliberately leaked: lines logged while other statics are destroyed must not
    // reach a destroyed log.
    static DiagLog* const log = new DiagLog();
    return *log;
}

void diag_log(std::string_view target, std::string_view message, bool echo) {
    process_log().append(target, message, echo);
}

std::expected<LogFilePaths, std::error_code> diag_init(const std::filesystem::path& log_folder) {
    return process_log().open_file(log_folder);
}

void ble_log(std::string_view message) {
    diag_log("ble", message, ble_debug_enabled());
}

std::string diag_snapshot() {
    return process_log().snapshot();
}

}  // namespace brindmoor::diag
