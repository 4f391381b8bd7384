#include "library/backups.hpp"

#include <unordered_map>
#include <utility>

#include "durud/diag/diag.hpp"
#include "library/backup_listing.hpp"
#include "library/backup_names.hpp"
#include "library/orderings.hpp"
#include "library/text_case.hpp"
#include "library/transfer_time.hpp"

namespace brindmoor::library {
namespace {

TransferCategory transfer_category(const ToneCategory& category) {
    return TransferCategory{category.id, category.name, category.icon_name, category.color_key};
}

// A trimmed text; none when nothing is left.
std::optional<std::string> trimmed_or_none(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

TransferTone transfer_tone(const UserTone& tone,
                           const std::unordered_map<std::string_view, const ToneCategory*>& categories) {
    TransferTone out;
    out.id = tone.id;
    out.name = tone.name;
    out.amp_dsp_id = tone.amp_dsp_id;
    out.is_favorited = tone.is_favorited;
    out.created_at = format_transfer_time(tone.created_at);
    out.updated_at = format_transfer_time(tone.updated_at);
    if (tone.category_id) {
        if (auto found = categories.find(*tone.category_id); found != categories.end()) {
            out.category_name = found->second->name;
        }
    }
    out.payload = tone.payload;
    if (tone.cloud_id) out.cloud_id = trimmed_or_none(*tone.cloud_id);
    if (out.cloud_id && tone.cloud_updated_at) out.cloud_updated_at = format_transfer_time(*tone.cloud_updated_at);
    out.source_meta_id = trimmed_or_none(tone.source_meta_id);
    return out;
}

TransferDocument document_of(const LibraryState& state, double now) {
    TransferDocument document;
    document.exported_at = format_transfer_time(now);
    std::vector<const ToneCategory*> categories;
    std::unordered_map<std::string_view, const ToneCategory*> by_id;
    for (const ToneCategory& category : state.categories) {
        categories.push_back(&category);
        by_id.emplace(category.id, &category);  // the first category of an id names it
    }
    sort_refs_by_text_key(categories, [](const ToneCategory& c) -> const std::string& { return c.id; });
    for (const ToneCategory* category : categories) document.categories.push_back(transfer_category(*category));
    std::vector<const UserTone*> tones;
    for (const UserTone& tone : state.tones) tones.push_back(&tone);
    sort_refs_by_text_key(tones, [](const UserTone& t) -> const std::string& { return t.id; });
    document.tones.reserve(tones.size());
    for (const UserTone* tone : tones) document.tones.push_back(transfer_tone(*tone, by_id));
    return document;
}

// Whether the newest backup holds exactly what `document` would write. Only a regular
// file of bounded size is read, so a pipe or device named like a backup cannot stall.
bool equals_newest_backup(BackupStore& store, const std::filesystem::path& newest, TransferDocument& document) {
    const auto bytes = store.files().read_regular_file(newest, BackupStore::max_backup_bytes);
    if (!bytes) return false;
    const auto stored = parse_transfer_document(*bytes);
    if (!stored) return false;
    const std::string exported_at = std::exchange(document.exported_at, stored->exported_at);
    const std::int64_t version = std::exchange(document.version, stored->version);
    const bool equal = write_transfer_document(document) == *bytes;
    document.exported_at = exported_at;
    document.version = version;
    return equal;
}

std::string free_file_name(BackupFiles& files, const std::filesystem::path& dir, double name_time) {
    const std::string stamp = backup_stamp(name_time);
    for (std::uint64_t copy = 1;; ++copy) {
        std::string name = backup_file_name(stamp, copy);
        if (!files.exists(dir / name)) return name;
    }
}

BackupOutcome write_backup(BackupStore& store, const TransferDocument& document, double name_time) {
    BackupFiles& files = store.files();
    if (auto created = files.create_folder(store.dir()); !created) return BackupFailed{created.error()};
    const std::string name = free_file_name(files, store.dir(), name_time);
    const std::filesystem::path final_path = store.dir() / name;
    const std::filesystem::path temporary = store.dir() / (name + ".tmp");
    if (auto written = files.write_file(temporary, write_transfer_document(document)); !written) {
        return BackupFailed{written.error()};
    }
    if (auto renamed = files.rename_file(temporary, final_path); !renamed) {
        files.remove_file(temporary);
        return BackupFailed{renamed.error()};
    }
    prune_backups(store, name);
    return BackupWritten{name, document.tones.size()};
}

}  // namespace

LibraryResult<TransferDocument> backup_document(LibraryController& controller) {
    return controller.with_lock([](LockedLibrary& library) -> LibraryResult<TransferDocument> {
        return document_of(library.state(), library.now());
    });
}

BackupOutcome back_up(LibraryController& controller, BackupStore& store, double name_time) {
    const auto serialized = store.serialize_backups();
    auto document = backup_document(controller);
    if (!document) return BackupFailed{document.error()};
    if (document->tones.empty()) return BackupUnchanged{};
    const auto listed = list_backups(store.files(), store.dir());
    if (!listed) return BackupFailed{listed.error()};
    if (!listed->empty() && equals_newest_backup(store, listed->front(), *document)) return BackupUnchanged{};
    return write_backup(store, *document, name_time);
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
