/*
 * Lists, prunes and describes the backup files of a folder. list_backup_entries filters by
 * extension and orders by name, and both list_backups and prune_backups build on its order.
 * Descriptions are made from the path alone, without touching the file.
 */
#include "library/backup_listing.hpp"

#include "library/backup_names.hpp"
#include "library/utf8_text.hpp"

namespace brindmoor::library {

std::expected<std::vector<FolderEntry>, std::string> list_backup_entries(BackupFiles& files,
                                                                         const std::filesystem::path& dir) {
    auto entries = files.list_folder(dir);
    if (!entries) return std::unexpected(std::move(entries.error()));
    std::vector<FolderEntry> kept;
    std::vector<std::string> names;
    for (FolderEntry& entry : *entries) {
        if (!has_backup_extension(entry.name)) continue;
        // The name is copied before the entry is moved from. Both lists grow together, so an index
        // from newest_first fits `kept` as well.
        names.push_back(entry.name);
        kept.push_back(std::move(entry));
    }
    std::vector<FolderEntry> ordered;
    ordered.reserve(kept.size());
    for (std::size_t index : newest_first(names)) ordered.push_back(std::move(kept[index]));
    return ordered;
}

std::expected<std::vector<std::filesystem::path>, std::string> list_backups(BackupFiles& files,
                                                                            const std::filesystem::path& dir) {
    auto entries = list_backup_entries(files, dir);
    if (!entries) return std::unexpected(std::move(entries.error()));
    std::vector<std::filesystem::path> paths;
    paths.reserve(entries->size());
    for (const FolderEntry& entry : *entries) paths.push_back(dir / entry.name);
    return paths;
}

void prune_backups(BackupStore& store, std::string_view written) {
    auto entries = list_backup_entries(store.files(), store.dir());
    if (!entries) return;
    std::size_t counted = 0;
    for (const FolderEntry& entry : *entries) {
        // Skipped entries are not counted, so a user's own file does not use up one of the places
        // to keep.
        if (!entry.regular_file || !is_backup_stamp(strip_copy_suffix(file_stem(entry.name)))) continue;
        // The count rises before the name is compared, so `written` takes a place too. With keep()
        // at 3, the fourth and later backups are deleted, except `written`.
        if (++counted <= store.keep() || entry.name == written) continue;
        store.files().remove_file(store.dir() / entry.name);
    }
}

BackupInfo backup_info(const std::filesystem::path& path, std::optional<double> date) {
    // Replacing invalid bytes makes the texts fit for display, so `path` here can differ from the
    // real path of the file.
    return BackupInfo{replace_invalid_utf8(path.native()),
                      replace_invalid_utf8(file_stem(path.filename().native())), date};
}

BackupInfo describe_backup(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    std::optional<double> date;
    // The check looks at the raw name, before backup_info replaces any invalid bytes.
    if (!name.empty() && is_valid_utf8(name)) date = backup_date(name);
    return backup_info(path, date);
}

}  // namespace brindmoor::library
