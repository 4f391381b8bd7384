/*
 * Replaces the library's contents with those of a backup file. Reading and parsing happen before
 * the lock is taken, so a refused file leaves the library untouched and file access holds nobody
 * up. Under the lock the new lists are built, swapped in and committed, with the old ones handed
 * over as the rollback copy. Each failure ends in one of three fixed sentences.
 */
#include "library/restore.hpp"

#include <algorithm>
#include <utility>

#include "durud/diag/diag.hpp"
#include "library/restore_rules.hpp"
#include "library/transfer_document.hpp"
#include "library/utf8_text.hpp"

namespace brindmoor::library {
namespace {

constexpr std::string_view unreadable_text = "Couldn't restore that backup.";
constexpr std::string_view newer_version_text = "This backup was made by a newer version of Brindmoor.";
constexpr std::string_view invalid_text = "That backup isn't a valid Brindmoor library file.";

std::unexpected<std::string> fail(std::string_view text) {
    return std::unexpected(std::string(text));
}

// Compares whole path components, not characters: for the folder /a/b, /a/b/c lies inside, while
// /a/bc and /a/b itself do not. Both paths must be resolved first, or a ".." or a link could lead
// out of the folder.
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto [folder_end, path_at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folder_end == folder.end() && path_at != path.end();
}

// The file's text when restore may read it: picked in this run or inside the backups
// folder once links are resolved, a regular file of bounded size, valid UTF-8.
std::optional<std::string> read_restorable(BackupStore& store, std::string_view path) {
    BackupFiles& files = store.files();
    // The checks and the read below all use this resolved path, so what is checked is the path
    // that gets opened.
    const auto resolved = files.resolve(std::filesystem::path(path));
    if (!resolved) return std::nullopt;
    const auto folder = files.resolve(store.dir());
    // A picked file is accepted even when the backups folder can't be resolved; any other file
    // needs that folder.
    if (!store.was_picked(*resolved) && !(folder && lies_inside(*resolved, *folder))) return std::nullopt;
    auto text = files.read_regular_file(*resolved, BackupStore::max_backup_bytes);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    return text;
}

}  // namespace

LibraryResult<RestoreSummary> restore_backup(LibraryController& controller, BackupStore& store,
                                             std::string_view path) {
    const auto text = read_restorable(store, path);
    if (!text) return fail(unreadable_text);
    auto document = parse_transfer_document(*text);
    if (!document) {
        return fail(document.error() == TransferError::UnsupportedVersion ? newer_version_text : invalid_text);
    }
    return controller.with_lock([&](LockedLibrary& library) -> LibraryResult<RestoreSummary> {
        LibraryState& state = library.state();
        // Everything is built before the state is touched, so an exception in here leaves the old
        // lists in place.
        RestoredLibrary restored = rebuild_library(std::move(*document), library.ids(), library.now());
        // The counts are taken now because the lists are moved away next.
        const RestoreSummary summary{restored.tones.size(), restored.categories.size()};
        // The lists being replaced are the snapshot: moved, not copied.
        LibrarySnapshot snapshot{std::exchange(state.tones, std::move(restored.tones)),
                                 std::exchange(state.categories, std::move(restored.categories)),
                                 state.seeded_default_categories, state.sort};
        // The store's own text reaches the user as the status's last error.
        if (!library.commit(std::move(snapshot))) return fail(unreadable_text);
        // Reached only after the commit succeeded, so a failed restore logs nothing here.
        diag::diag_log("app",
                       "library_backup_restored tones=" + std::to_string(summary.tones_restored) +
                           " categories=" + std::to_string(summary.categories_restored),
                       false);
        return summary;
    });
}

}  // namespace brindmoor::library
