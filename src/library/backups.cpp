#include "library/backups.hpp"

#include "durud/diag/diag.hpp"
#include "library/backup_content.hpp"
#include "library/backup_listing.hpp"
#include "library/backup_names.hpp"
#include "library/current_backup.hpp"
#include "library/transfer_time.hpp"

namespace brindmoor::library {
namespace {

std::string free_file_name(BackupFiles& files, const std::filesystem::path& dir, double name_time) {
    const std::string stamp = backup_stamp(name_time);
    for (std::uint64_t copy = 1;; ++copy) {
        std::string name = backup_file_name(stamp, copy);
        if (!files.exists(dir / name)) return name;
    }
}

BackupOutcome write_backup(BackupStore& store, const BackupContent& content, double name_time) {
    BackupFiles& files = store.files();
    if (auto created = files.create_folder(store.dir()); !created) return BackupFailed{created.error()};
    // Else a power cut could lose the folder with every backup in it. Each time, not only
    // when the folder is new: a flush that failed once leaves it there unflushed.
    if (auto flushed = files.flush_folder(store.dir().parent_path()); !flushed) {
        return BackupFailed{flushed.error()};
    }
    const std::string name = free_file_name(files, store.dir(), name_time);
    const std::filesystem::path final_path = store.dir() / name;
    const std::filesystem::path temporary = store.dir() / (name + ".tmp");
    const std::string exported_at = format_transfer_time(content.exported_at());
    const auto written =
        files.write_file(temporary, [&](std::string& buffer, const BackupFiles::TextDrain& drain) {
            BackupContent::Text text(content, exported_at, buffer);
            do {
                drain(buffer);
            } while (text.next());
        });
    if (!written) {
        // The part written is never listed, so nothing else would ever remove it.
        files.remove_file(temporary);
        return BackupFailed{written.error()};
    }
    if (auto renamed = files.rename_file(temporary, final_path); !renamed) {
        files.remove_file(temporary);
        return BackupFailed{renamed.error()};
    }
    // Else a power cut could keep the import that follows and lose the backup made to undo it.
    if (auto flushed = files.flush_folder(store.dir()); !flushed) {
        // Left in place, it would be the newest backup, and the next one would find it
        // current and answer unchanged, with nothing flushed.
        files.remove_file(final_path);
        return BackupFailed{flushed.error()};
    }
    prune_backups(store, name);
    return BackupWritten{name, content.tone_count()};
}

}  // namespace

BackupOutcome back_up(LibraryController& controller, BackupStore& store, double name_time) {
    const auto serialized = store.serialize_backups();
    const auto content = BackupContent::take(controller);
    if (!content) return BackupFailed{content.error()};
    if (content->tone_count() == 0) return BackupUnchanged{};
    const auto listed = list_backups(store.files(), store.dir());
    if (!listed) return BackupFailed{listed.error()};
    // Only the newest backup is compared, and only a regular file of bounded size is read,
    // so a pipe or device named like a backup cannot stall.
    if (!listed->empty() && is_current_backup(store, listed->front(), *content)) return BackupUnchanged{};
    return write_backup(store, *content, name_time);
}

std::string backup_failure_text(std::optional<std::string_view> verb) {
    std::string text = verb ? "Couldn't back up your library, so nothing was " + std::string(*verb) + "."
                            : std::string("Couldn't write the backup.");
    return text + " Check free disk space and try again.";
}

BackupOutcome run_backup(LibraryController& controller, BackupStore& store, std::string_view kind) {
    double now = store.clock().now();
    if (!(now >= 0.0)) now = 0.0;  // a clock before 1970
    BackupOutcome outcome = back_up(controller, store, now);
    const std::string reason(kind);
    if (const auto* written = std::get_if<BackupWritten>(&outcome)) {
        diag::diag_log("app",
                       "library_backup_written reason=" + reason + " file=" + written->file_name +
                           " tones=" + std::to_string(written->tones),
                       true);
    } else if (const auto* failed = std::get_if<BackupFailed>(&outcome)) {
        diag::diag_log("app", "library_backup_failed reason=" + reason + " error=" + failed->message, true);
    }
    return outcome;
}

BackupOutcome backup_before_import(LibraryController& controller, BackupStore& store) {
    return run_backup(controller, store, "tonevault_import");
}

}  // namespace brindmoor::library
