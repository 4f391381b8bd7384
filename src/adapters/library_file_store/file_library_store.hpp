#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "library/tone_text_cache.hpp"
#include "library/library_store.hpp"

namespace brindmoor::adapters {

// Keeps the library in one file (library.json in the data folder), rewritten whole and
// durably on every save.
//
// A file that exists but cannot be used is never overwritten. Content that does not
// parse as a library is renamed to "<name>.unreadable-<UTC stamp>" beside it and the
// library starts empty; a file that cannot be read at all (no access, an I/O error, no
// descriptors left) stays where it is, and so does one whose rename fails: then every
// save is refused with a sentence naming the file. Each case is logged under "app" and
// told to the user through `load_notice`.
class FileLibraryStore final : public library::LibraryStore {
  public:
    // Where set-aside files get their time stamp and where the store's lines go; tests
    // hand in their own.
    using UtcNow = std::function<std::chrono::system_clock::time_point()>;
    using LogLine = std::function<void(std::string_view)>;

    explicit FileLibraryStore(std::filesystem::path path);
    FileLibraryStore(std::filesystem::path path, UtcNow utc_now, LogLine log);

    const std::filesystem::path& path() const { return path_; }

    library::LibraryDocument load_library_document() override;
    std::expected<void, std::string> save_library_document(const library::LibraryDocument& document) override;
    std::optional<std::string> load_notice() const override;

  private:
    void set_aside(std::string_view reason);
    void refuse_saves(std::string sentence);

    std::filesystem::path path_;
    UtcNow utc_now_;
    LogLine log_;
    mutable std::mutex mutex_;
    // Set when the file on disk must not be replaced.
    std::optional<std::string> refuse_saves_;  // guarded by mutex_
    std::optional<std::string> notice_;        // guarded by mutex_
    // The text of a save on its way to the file, a piece at a time; its memory is reused.
    std::string text_;  // guarded by mutex_
    // The text of every tone as last written, for the tones the next save leaves unchanged.
    library::ToneTextCache tone_texts_;  // guarded by mutex_
};

// The name an unreadable file is moved to: "<name>.unreadable-YYYYMMDDTHHMMSSZ".
std::string unreadable_file_name(std::string_view file_name, std::chrono::system_clock::time_point when);

}  // namespace brindmoor::adapters
