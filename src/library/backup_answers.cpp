/*
 * Builds the JSON answers to the backup commands as compact strings. The backup and restore
 * answers go through json::Writer, while the folder and picked file answers are pieced together
 * around serialize_backup_info, which appends its entry to the same buffer. The folder answer
 * takes its entry from the listing, the picked file answer from the chosen path.
 */
#include "library/backup_answers.hpp"

#include "json/string_text.hpp"
#include "json/writer.hpp"
#include "library/backup_listing.hpp"
#include "library/backups.hpp"
#include "library/library_records.hpp"
#include "library/utf8_text.hpp"

namespace brindmoor::library {

std::string back_up_now(LibraryController& controller, BackupStore& store) {
    const BackupOutcome outcome = run_backup(controller, store, "manual");
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("kind");
    if (const auto* written = std::get_if<BackupWritten>(&outcome)) {
        writer.string("written");
        writer.key("tones");
        writer.integer(written->tones);
    } else if (std::holds_alternative<BackupUnchanged>(outcome)) {
        writer.string("unchanged");
    } else {
        // Reached for any outcome that is neither written nor unchanged.
        writer.string("failed");
        writer.key("message");
        writer.string(backup_failure_text(std::nullopt));
    }
    writer.end_object();
    return out;
}

std::string backups_info(BackupStore& store) {
    std::optional<BackupInfo> newest;
    // The listing is ordered newest first, so front() is the latest backup. An unreadable folder
    // and an empty one both leave `newest` unset.
    if (const auto listed = list_backups(store.files(), store.dir()); listed && !listed->empty()) {
        newest = describe_backup(listed->front());
    }
    std::string out = "{\"lastBackup\":";
    serialize_backup_info(newest, out);
    out += ",\"directory\":";
    // A native path may hold bytes that are not UTF-8, which JSON text cannot carry, so they are
    // replaced first.
    json::append_json_string(out, replace_invalid_utf8(store.dir().native()));
    out.push_back('}');
    return out;
}

void prepare_backup_pick(BackupStore& store) {
    (void)store.files().create_folder(store.dir());
}

std::string picked_backup(BackupStore& store, const std::optional<std::filesystem::path>& chosen) {
    std::string out;
    if (!chosen) {
        serialize_backup_info(std::nullopt, out);
        return out;
    }
    // The resolved path is what gets remembered, while the answer describes the path as chosen. A
    // path that does not resolve is still described, but not remembered.
    if (auto resolved = store.files().resolve(*chosen)) store.remember_pick(std::move(*resolved));
    serialize_backup_info(describe_backup(*chosen), out);
    return out;
}

std::string restore_summary_json(const RestoreSummary& summary) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("tonesRestored");
    writer.integer(summary.tones_restored);
    writer.key("categoriesRestored");
    writer.integer(summary.categories_restored);
    writer.end_object();
    return out;
}

}  // namespace brindmoor::library
