// The library's side of the ToneVault import and the favourites migration: each batch
// is one change under the library lock, saved only when it added something.
#include "library/imports.hpp"

#include "durud/protocol/lenient_tone_reader.hpp"
#include "library/category_rules.hpp"
#include "library/text_case.hpp"
#include "library/tone_rules.hpp"

namespace brindmoor::library {
namespace {

// Adds batches of outside tones to the library and marks tones already there as favourites. Both
// imports gather the ids the library holds, drop the entries that match one, then build a user
// tone from each entry left and append it to the locked state. Ids are trimmed before they are
// compared, and an empty source or meta id matches nothing. The snapshot is taken before the first
// change, so that a failed commit can put tones and categories back. The migration works through
// the controller's own operations instead, each with its own lock and save.
std::unordered_set<std::string> source_id_set(const ToneList& tones) {
    std::unordered_set<std::string> ids;
    for (const UserTone& tone : tones) {
        const std::string_view trimmed = trim_white_space(tone.source_meta_id);
        if (!trimmed.empty()) ids.emplace(trimmed);
    }
    return ids;
}

// `entry` points into the vector given to accepted_presets, so that vector must outlive this
// record and keep its size.
struct AcceptedPreset {
    VaultPresetImport* entry;
    durud::DurudTonePayload payload;
};

// The entries to add, in order: not imported before (by id, also earlier in the batch),
// with readable preset data whose meta id the library does not hold.
std::vector<AcceptedPreset> accepted_presets(std::vector<VaultPresetImport>& entries, const ToneList& tones) {
    std::unordered_set<std::string> source_ids = source_id_set(tones);
    // Holds the library's meta ids alone and is not extended by the batch, unlike `source_ids`.
    const std::unordered_set<std::string> meta_ids = meta_id_set(tones);
    std::vector<AcceptedPreset> accepted;
    for (VaultPresetImport& entry : entries) {
        const std::string id(trim_white_space(entry.id));
        if (!id.empty() && source_ids.contains(id)) continue;
        if (!entry.preset_data) continue;
        auto payload = durud::read_library_payload_text(*entry.preset_data);
        if (!payload) continue;
        const std::string_view meta_id = trim_white_space(payload->meta.id);
        if (!meta_id.empty() && meta_ids.contains(std::string(meta_id))) continue;
        // Claimed only once the entry has passed every check: of two entries with id "a", the
        // first without preset data, the second is still added.
        if (!id.empty()) source_ids.insert(id);
        accepted.push_back(AcceptedPreset{&entry, std::move(*payload)});
    }
    return accepted;
}

}  // namespace

LibraryResult<VaultImportCounts> import_vault_presets(LibraryController& controller,
                                                      std::vector<VaultPresetImport> entries) {
    return controller.with_lock([&](LockedLibrary& library) -> LibraryResult<VaultImportCounts> {
        auto& state = library.state();
        auto snapshot = library.snapshot();
        const double now = library.now();
        std::vector<AcceptedPreset> accepted = accepted_presets(entries, state.tones);
        for (AcceptedPreset& preset : accepted) {
            // Read before the call below moves the payload away; as arguments of one call the two
            // would have no fixed order.
            std::string amp = amp_dsp_id_of(preset.payload);
            UserTone tone = new_user_tone(library.ids().new_id(), std::move(preset.entry->name),
                                          std::move(preset.payload), std::move(amp), preset.entry->id, now);
            if (preset.entry->category) {
                tone.category_id =
                    ensure_category_named(library.ids(), state.categories, *preset.entry->category, now);
            }
            state.tones.push_back(std::move(tone));
        }
        // Every entry left out counts as not added, whatever the reason: 5 entries with 2 accepted
        // give {2, 3}.
        const VaultImportCounts counts{accepted.size(), entries.size() - accepted.size()};
        // Nothing in the state has changed at this point, so there is nothing to save or to put
        // back.
        if (accepted.empty()) return counts;
        return library.commit(std::move(snapshot), counts);
    });
}

LibraryResult<std::uint64_t> import_cloud_favorites(LibraryController& controller,
                                                    std::vector<CloudFavoriteImport> entries) {
    return controller.with_lock([&](LockedLibrary& library) -> LibraryResult<std::uint64_t> {
        auto& state = library.state();
        auto snapshot = library.snapshot();
        const double now = library.now();
        std::unordered_set<std::string> cloud_ids = cloud_id_set(state.tones);
        std::unordered_set<std::string> meta_ids = meta_id_set(state.tones);
        std::uint64_t added = 0;
        for (CloudFavoriteImport& entry : entries) {
            const std::string cloud_id(trim_white_space(entry.cloud_id));
            // An entry without a cloud id is dropped. The insert both tests and claims the id, so
            // a repeat later in the batch fails here too.
            if (cloud_id.empty() || !cloud_ids.insert(cloud_id).second) continue;
            const std::string meta_id(trim_white_space(entry.payload.meta.id));
            if (!meta_id.empty() && !meta_ids.insert(meta_id).second) continue;
            std::string amp = amp_dsp_id_of(entry.payload);
            // The source id stays empty, which source_id_set skips, so these tones never block a
            // preset by its id.
            UserTone tone = new_user_tone(library.ids().new_id(), std::move(entry.name),
                                          std::move(entry.payload), std::move(amp), std::string(), now);
            tone.cloud_id = cloud_id;
            tone.cloud_updated_at = entry.cloud_updated_at;
            tone.last_toneharbor_action_at = now;
            tone.is_favorited = entry.is_favorited;
            tone.category_id = ensure_category_named(library.ids(), state.categories, entry.category, now);
            state.tones.push_back(std::move(tone));
            ++added;
        }
        if (added == 0) return added;
        return library.commit(std::move(snapshot), added);
    });
}

LibraryResult<void> migrate_cloud_favorites(LibraryController& controller,
                                            const std::unordered_set<std::string>& liked_cloud_ids,
                                            const BackfillMap& category_names_by_cloud_id) {
    // The ids are collected from the published status, without the lock; the controller calls
    // below take it themselves, so this function must not run inside with_lock.
    std::vector<std::string> to_favorite;
    for (const UserTone& tone : controller.current_status()->tones) {
        if (tone.is_favorited || !tone.cloud_id) continue;
        const std::string cloud_id(trim_white_space(*tone.cloud_id));
        if (!cloud_id.empty() && liked_cloud_ids.contains(cloud_id)) to_favorite.push_back(tone.id);
    }
    if (!to_favorite.empty()) {
        // A failure ends the migration before any category is filled in.
        if (auto favorited = controller.set_favorited(to_favorite, true); !favorited) return favorited;
    }
    // Favourites saved above stay saved when this step fails. Its count is dropped, as the caller
    // gets only success or the error text.
    if (auto backfilled = controller.backfill_categories(category_names_by_cloud_id); !backfilled) {
        return std::unexpected(std::move(backfilled.error()));
    }
    return {};
}

}  // namespace brindmoor::library
