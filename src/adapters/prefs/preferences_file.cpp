/*
 * Loads the preferences into a map kept in memory and writes the map back as text on changes.
 * read_preferences_file also reports whether an existing file was unusable, and load_preferences
 * passes that on to the mirror. The mirror then moves such a file aside before its first write. It
 * relies on the map's lock, since it has none of its own for its pending flag.
 */
#include "adapters/prefs/preferences_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "adapters/prefs/atomic_file.hpp"
#include "adapters/private_files/private_files.hpp"
#include "core/mirrored_preferences.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::adapters {
namespace {

std::string utc_stamp() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Mirrors the map into the file; runs under the preference map's lock.
class PreferencesFileMirror {
public:
    PreferencesFileMirror(std::filesystem::path path, bool unusable_file)
        : path_(std::move(path)), set_aside_pending_(unusable_file) {}

    void operator()(const std::string& text) {
        (void)make_private_folder(path_.parent_path());  // a failure shows in the write below
        // While the old file is still in place nothing is written, so the changes live only in
        // memory until a later rename succeeds.
        if (set_aside_pending_ && !set_aside()) {
            return;  // replacing the file now would lose what it held; the next change tries again
        }
        if (auto written = replace_file_contents(path_, text); !written) {
            diag::diag_log("app", "preferences_write_failed error=" + written.error().message() +
                                      " file=" + path_.string(), false);
        }
    }

private:
    bool set_aside() {
        auto aside = path_;
        aside += ".unreadable-" + utc_stamp();
        std::error_code error;
        std::filesystem::rename(path_, aside, error);
        if (error) {
            diag::diag_log("app", "preferences_set_aside_failed error=" + error.message() + " file=" + path_.string(),
                           false);
            return false;
        }
        // Cleared only after the rename has worked, so a failure is tried again, and a file
        // written by this mirror is not moved aside later.
        set_aside_pending_ = false;
        diag::diag_log("app", "preferences_unreadable moved_to=" + aside.string(), false);
        return true;
    }

    std::filesystem::path path_;
    bool set_aside_pending_;
};

}  // namespace

// Tells three outcomes apart: a parsed map, an empty map because there is no file, and an empty
// map with `unusable` set because a file is there but could not be opened, read or parsed.
PreferencesOnDisk read_preferences_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Nothing there (or no folder): a first start. Anything else: a file we cannot read.
        return {.map = {}, .unusable = errno != ENOENT && errno != ENOTDIR};
    }
    std::string content;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // Leaves `got` negative, which the check after the loop relies on.
            break;
        }
        content.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Zero means that the end of the file was reached. After a read error the content may be cut
    // short, so it is not parsed even if the part that was read looks complete.
    auto map = got == 0 ? core::parse_preferences(content) : std::nullopt;
    if (!map) {
        return {.map = {}, .unusable = true};
    }
    return {.map = std::move(*map), .unusable = false};
}

std::shared_ptr<core::Preferences> load_preferences(const std::filesystem::path& path) {
    auto on_disk = read_preferences_file(path);
    return std::make_shared<core::MirroredPreferences>(std::move(on_disk.map),
                                                       PreferencesFileMirror(path, on_disk.unusable));
}

}  // namespace brindmoor::adapters
