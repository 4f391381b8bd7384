#include "adapters/library_file_store/file_library_store.hpp"

#include <ctime>
#include <system_error>

#include "adapters/library_file_store/file_io.hpp"
#include "adapters/library_file_store/library_file_format.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::adapters {
namespace {

namespace fs = std::filesystem;

// A free name beside `path` for the unreadable file.
fs::path aside_path(const fs::path& path, std::chrono::system_clock::time_point when) {
    const std::string base = unreadable_file_name(path.filename().string(), when);
    fs::path candidate = path.parent_path() / base;
    for (int copy = 2; fs::exists(fs::symlink_status(candidate)); ++copy) {
        candidate = path.parent_path() / (base + "-" + std::to_string(copy));
    }
    return candidate;
}

}  // namespace

std::string unreadable_file_name(std::string_view file_name, std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(file_name) + ".unreadable-" + std::string(stamp, length);
}

FileLibraryStore::FileLibraryStore(fs::path path)
    : FileLibraryStore(
          std::move(path), [] { return std::chrono::system_clock::now(); },
          [](std::string_view line) { diag::diag_log("app", line, false); }) {}

FileLibraryStore::FileLibraryStore(fs::path path, UtcNow utc_now, LogLine log)
    : path_(std::move(path)), utc_now_(std::move(utc_now)), log_(std::move(log)) {}

library::LibraryDocument FileLibraryStore::load_library_document() {
    auto file = read_whole_file(path_);
    if (!file) {
        set_aside(file.error());
        return {};
    }
    if (file->missing) return {};
    auto document = read_library_file(file->bytes);
    if (!document) {
        set_aside(document.error().message());
        return {};
    }
    return std::move(*document);
}

void FileLibraryStore::set_aside(std::string_view reason) {
    const fs::path target = aside_path(path_, utc_now_());
    std::error_code error;
    fs::rename(path_, target, error);
    if (!error) {
        log_("library_file_unreadable moved_to=" + target.filename().string() +
             " error=" + std::string(reason));
        return;
    }
    log_("library_file_unreadable_kept error=" + std::string(reason) + " move_error=" + os_error_text(error));
    std::lock_guard lock(mutex_);
    refuse_saves_ =
        "Your library file could not be read or set aside, so Brindmoor will not overwrite it. "
        "Move library.json out of the data folder and restart Brindmoor.";
}

std::expected<void, std::string> FileLibraryStore::save_library_document(
    const library::LibraryDocument& document) {
    std::lock_guard lock(mutex_);
    if (refuse_saves_) return std::unexpected(*refuse_saves_);
    text_.clear();
    write_library_file(document, text_);
    return replace_file_durably(path_, text_);
}

}  // namespace brindmoor::adapters
