/*
 * Keeps the library document in one file and decides what becomes of a file that cannot be used. A
 * load ends in one of four ways: no file gives an empty library, an unreadable file blocks saving,
 * unparseable text is moved aside, and good text gives the document. The outcome reaches later
 * calls through two members under the mutex, the refusal that saves check and the notice for the
 * user. A load therefore has to come before the first save, which would otherwise find no refusal
 * and replace the file.
 */
#include "adapters/library_file_store/file_library_store.hpp"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "adapters/library_file_store/file_io.hpp"
#include "adapters/library_file_store/library_file_format.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::adapters {
namespace {

namespace fs = std::filesystem;

// Renames `from` to `to` unless `to` exists (EEXIST then). Where the file system cannot
// refuse to replace, the name is checked first instead.
int rename_without_replacing(const fs::path& from, const fs::path& to) {
    // With RENAME_NOREPLACE the kernel checks and renames in one step, so a file created in
    // between cannot be lost.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL is the answer of a file system without support for the flag. Other errors, EEXIST
    // among them, go back to the caller in errno.
    if (errno != EINVAL) return -1;
    std::error_code error;
    const auto existing = fs::symlink_status(to, error).type();
    // The link itself is looked at, so a dangling symlink counts as taken. If the status cannot be
    // found out, its own error goes into errno, and move_aside stops instead of trying further
    // names.
    if (existing != fs::file_type::not_found) {
        errno = error ? error.value() : EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

// Moves the unparseable file at `path` to the first free name "<name>.unreadable-<stamp>",
// "…-2", "…-3" beside it, never replacing anything; the name it got, or the error.
std::expected<fs::path, std::error_code> move_aside(const fs::path& path,
                                                    std::chrono::system_clock::time_point when) {
    const std::string base = unreadable_file_name(path.filename().string(), when);
    fs::path target = path.parent_path() / base;
    for (int copy = 2;; ++copy) {
        if (rename_without_replacing(path, target) == 0) return target;
        // Only a taken name leads to the next one. Going on after, say, a denied rename would loop
        // without end.
        if (errno != EEXIST) return std::unexpected(std::error_code(errno, std::system_category()));
        target = path.parent_path() / (base + "-" + std::to_string(copy));
    }
}

}  // namespace

// For "library.json" at the clock's epoch this gives "library.json.unreadable-19700101T000000Z".
// The stamp has whole seconds only, so two files moved within one second ask for the same name,
// and move_aside then adds a number.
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
        log_("library_file_unreadable_kept error=" + file.error());
        refuse_saves("Brindmoor could not read your library file " + path_.string() +
                     ", so it left the file as it is and will not save library changes. Check that "
                     "the file can be read, then restart Brindmoor.");
        return {};
    }
    // No notice and no refusal here: the next save simply creates the file.
    if (file->missing) return {};
    auto document = read_library_file(file->contents.view());
    if (!document) {
        set_aside(document.error().message());
        return {};
    }
    return std::move(*document);
}

// Once the move succeeds, `path_` is free and saves stay allowed; only a failed move leads to a
// refusal. The mutex is taken just for the notice, and must not be held when refuse_saves is
// called, since that locks it again and std::mutex is not recursive.
void FileLibraryStore::set_aside(std::string_view reason) {
    const auto target = move_aside(path_, utc_now_());
    if (target) {
        log_("library_file_unreadable moved_to=" + target->filename().string() +
             " error=" + std::string(reason));
        std::lock_guard lock(mutex_);
        notice_ = "Your library file could not be read, so Brindmoor moved it to " + target->string() +
                  " and started a new library. Your earlier tones are still in that file.";
        return;
    }
    log_("library_file_unreadable_kept error=" + std::string(reason) +
         " move_error=" + os_error_text(target.error()));
    refuse_saves("Brindmoor could not read your library file " + path_.string() +
                 " or move it out of the way, so it will not overwrite it. Move the file out of its "
                 "folder, then restart Brindmoor.");
}

void FileLibraryStore::refuse_saves(std::string sentence) {
    std::lock_guard lock(mutex_);
    // Copied first and moved second; the other way round the notice would be taken from a
    // moved-from string.
    notice_ = sentence;
    refuse_saves_ = std::move(sentence);
}

std::optional<std::string> FileLibraryStore::load_notice() const {
    std::lock_guard lock(mutex_);
    return notice_;
}

std::expected<void, std::string> FileLibraryStore::save_library_document(
    const library::LibraryDocument& document) {
    // Held for the whole save, because the text buffer and the tone cache are in use until the
    // file is replaced. It also keeps two saves of this store from writing the same temporary file
    // at once; load_notice waits meanwhile.
    std::lock_guard lock(mutex_);
    if (refuse_saves_) return std::unexpected(*refuse_saves_);
    return replace_file_durably(path_, text_, [&](std::string& buffer, const TextDrain& drain) {
        write_library_file(document, buffer, drain, tone_texts_);
    });
}

}  // namespace brindmoor::adapters
