/*
 * Turns a checked backup document into the library's own tones and categories. Categories are
 * restored first, so a tone that names one finds it with its own icon and color; a name that no
 * category had gets a new category while the tones are built. One state object carries the lookup
 * by name and the used category ids through both passes, while tone ids are tracked in a set of
 * their own.
 */
#include "library/restore_rules.hpp"

#include "library/text_case.hpp"
#include "library/tone_rules.hpp"
#include "library/transfer_time.hpp"

namespace brindmoor::library {
namespace {

// Checked documents hold only readable time texts; the fallback keeps a tone whole
// should that ever not hold.
double restored_time(std::string_view text, double restore_time) {
    return parse_transfer_time(text).value_or(restore_time);
}

UserTone restored_tone(TransferTone& record, CategoryRestoreState& categories,
                       std::unordered_set<std::string>& used_tone_ids) {
    const double now = categories.restore_time;
    std::string id = restored_id(categories.ids, record.id, used_tone_ids);
    std::string source_meta_id(record.source_meta_id ? trim_white_space(*record.source_meta_id) : "");
    UserTone tone = new_user_tone(std::move(id), record.name, std::move(record.payload), record.amp_dsp_id,
                                  std::move(source_meta_id), now);
    // The tone was made with the restore time; the times of the record replace it here.
    tone.created_at = restored_time(record.created_at, now);
    tone.updated_at = restored_time(record.updated_at, now);
    tone.is_favorited = record.is_favorited;
    if (record.cloud_id) {
        const std::string_view cloud_id = trim_white_space(*record.cloud_id);
        // A cloud id that is blank after trimming sets none of the cloud fields, not even the
        // record's cloud time.
        if (!cloud_id.empty()) {
            tone.cloud_id = std::string(cloud_id);
            // Unlike the two times above, an unreadable cloud time does not fall back to the
            // restore time.
            if (record.cloud_updated_at) tone.cloud_updated_at = parse_transfer_time(*record.cloud_updated_at);
            tone.last_toneharbor_action_at = now;
        }
    }
    if (record.category_name) {
        // A tone record carries only the category's name, so the icon and color given here count
        // only if the name is new.
        tone.category_id = restore_category(categories, *record.category_name, "folder.fill", "gray", std::nullopt);
    }
    return tone;
}

}  // namespace

std::string restored_id(core::IdGenerator& ids, const std::optional<std::string>& candidate,
                        std::unordered_set<std::string>& used) {
    // Trimming only decides whether the candidate is blank; the id itself keeps its spaces, so "
    // a" and "a" are two ids. When two records share an id, the first keeps it and the second gets
    // a fresh one.
    std::string id = (candidate && !trim_white_space(*candidate).empty() && !used.contains(*candidate))
                         ? *candidate
                         : ids.new_id();
    used.insert(id);
    return id;
}

std::optional<std::string> restore_category(CategoryRestoreState& state, std::string_view name,
                                            std::string_view icon_name, std::string_view color_key,
                                            const std::optional<std::string>& candidate_id) {
    const std::string_view trimmed = trim_white_space(name);
    std::string key = lower_case_full(trimmed);
    if (key.empty()) return std::nullopt;
    // The first record of a name wins: after "Rock", the name " rock " gets the same id, and the
    // category keeps the spelling, icon and color of "Rock".
    if (auto found = state.ids_by_key.find(key); found != state.ids_by_key.end()) return found->second;
    std::string id = restored_id(state.ids, candidate_id, state.used_category_ids);
    state.categories.push_back(
        ToneCategory{id, std::string(trimmed), std::string(icon_name), std::string(color_key), state.restore_time});
    state.ids_by_key.emplace(std::move(key), id);
    return id;
}

// Takes the document by value because the payloads are moved out of its records.
RestoredLibrary rebuild_library(TransferDocument document, core::IdGenerator& ids, double restore_time) {
    CategoryRestoreState categories(ids, restore_time);
    for (const TransferCategory& record : document.categories) {
        restore_category(categories, record.name, record.icon_name, record.color_key, record.id);
    }
    std::unordered_set<std::string> used_tone_ids;
    RestoredLibrary restored;
    restored.tones.reserve(document.tones.size());
    for (TransferTone& record : document.tones) {
        restored.tones.push_back(restored_tone(record, categories, used_tone_ids));
    }
    // Taken only after the last tone, since any tone may still add a category.
    restored.categories = std::move(categories.categories);
    return restored;
}

}  // namespace brindmoor::library
