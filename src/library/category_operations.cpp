// The category and sort operations of LibraryController.
#include <algorithm>
#include <utility>

#include "library/category_rules.hpp"
#include "library/library_controller.hpp"
#include "library/text_case.hpp"

namespace brindmoor::library {
namespace {

// The positions of the tones the backfill gives a category, with the name each one asks for.
std::vector<std::pair<std::size_t, std::string>> backfill_candidates(const ToneList& tones,
                                                                     const BackfillMap& names) {
    std::vector<std::pair<std::size_t, std::string>> candidates;
    // With no names to hand out, the walk over the tones is skipped.
    if (names.empty()) return candidates;
    for (std::size_t index = 0; index < tones.size(); ++index) {
        const UserTone& tone = tones[index];
        // A category the tone already has is kept, and a tone without a cloud id has nothing to
        // look up.
        if (tone.category_id || !tone.cloud_id) continue;
        // The trimmed id is the lookup key, so a tone storing " 42 " finds the name listed under
        // "42"; an id of white space alone is passed over.
        const std::string cloud_id(trim_white_space(*tone.cloud_id));
        if (cloud_id.empty()) continue;
        if (auto found = names.find(cloud_id); found != names.end()) {
            candidates.emplace_back(index, found->second);
        }
    }
    return candidates;
}

}  // namespace

LibraryResult<ToneCategory> LibraryController::create_category(std::string name, std::string icon_name,
                                                               std::string color_key) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<ToneCategory> {
        // Taken before the first change and handed to commit after the last one, an order the
        // operations here all keep.
        auto snapshot = library.snapshot();
        // The name is stored as given, neither trimmed nor compared with the existing ones, unlike
        // in ensure_category_named.
        ToneCategory category{library.ids().new_id(), std::move(name), std::move(icon_name),
                              std::move(color_key), library.now()};
        // Copied in rather than moved, because the same value is then moved out as the result.
        library.state().categories.push_back(category);
        return library.commit(std::move(snapshot), std::move(category));
    });
}

LibraryResult<void> LibraryController::update_category(std::string_view id, std::string name,
                                                       std::string icon_name, std::string color_key) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        auto& categories = library.state().categories;
        auto found = std::ranges::find(categories, id, &ToneCategory::id);
        // An unknown id counts as success and commits nothing. Tones refer to a category by id, so
        // a new name, icon or colour needs no change to them.
        if (found == categories.end()) return {};
        auto snapshot = library.snapshot();
        found->name = std::move(name);
        found->icon_name = std::move(icon_name);
        found->color_key = std::move(color_key);
        return library.commit(std::move(snapshot));
    });
}

LibraryResult<void> LibraryController::delete_category(std::string_view id) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        auto snapshot = library.snapshot();
        std::erase_if(library.state().categories, [&](const ToneCategory& c) { return c.id == id; });
        // The tones themselves stay and become uncategorized in the same commit, so none is left
        // pointing at the deleted id. Their updated_at is untouched, unlike in assign_category. An
        // unknown id changes nothing here but still commits.
        library.state().tones.edit_each([&](const UserTone& tone) { return tone.category_id == id; },
                                        [](UserTone& tone) { tone.category_id.reset(); });
        return library.commit(std::move(snapshot));
    });
}

LibraryResult<void> LibraryController::assign_category(std::span<const std::string> ids,
                                                       std::optional<std::string> category_id) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        auto snapshot = library.snapshot();
        // Read once, so all tones of one call carry the same updated_at.
        const double now = library.now();
        // Ids that match no tone are ignored. Each tone is checked against the whole span, so the
        // work grows with tones times ids.
        library.state().tones.edit_each(
            [&](const UserTone& tone) { return std::ranges::find(ids, tone.id) != ids.end(); },
            [&](UserTone& tone) {
                // Copied, since this runs once for each matching tone and a move would leave
                // nothing for the second. An empty optional takes the tones out of their category;
                // whether a given id exists is not checked.
                tone.category_id = category_id;
                tone.updated_at = now;
            });
        return library.commit(std::move(snapshot));
    });
}

LibraryResult<void> LibraryController::set_sort(LibrarySort sort) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        auto snapshot = library.snapshot();
        library.state().sort = sort;
        return library.commit(std::move(snapshot));
    });
}

LibraryResult<void> LibraryController::seed_default_categories() {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        // Seeding happens once per library, so defaults deleted later do not come back through
        // this call.
        if (library.state().seeded_default_categories) return {};
        auto snapshot = library.snapshot();
        const double now = library.now();
        auto& categories = library.state().categories;
        // Defaults go only into a list with no categories at all; one category of the user's own
        // is enough to keep them out.
        if (categories.empty()) {
            for (const CategoryTemplate& seed : default_categories()) {
                categories.push_back(ToneCategory{library.ids().new_id(), std::string(seed.name),
                                                  std::string(seed.icon_name), std::string(seed.color_key),
                                                  now});
            }
        }
        // Set even when nothing was added. Otherwise a library that began with its own categories
        // would be seeded as soon as the last of them was deleted.
        library.state().seeded_default_categories = true;
        return library.commit(std::move(snapshot));
    });
}

LibraryResult<void> LibraryController::add_missing_default_categories() {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        auto snapshot = library.snapshot();
        const double now = library.now();
        auto& categories = library.state().categories;
        const std::size_t before = categories.size();
        for (const CategoryTemplate& seed : default_categories()) {
            // Matching ignores case, so an existing "rock" stands for "Rock" and is left as it is.
            ensure_category_named(library.ids(), categories, seed.name, now);
        }
        // The loop can only append, so an equal size proves nothing changed and there is nothing
        // to commit. With five of the seven defaults present, the size goes from 5 to 7 and the
        // result is committed.
        if (categories.size() == before) return {};
        return library.commit(std::move(snapshot));
    });
}

LibraryResult<std::uint64_t> LibraryController::backfill_categories(
    const BackfillMap& cloud_category_names_by_tone_id) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<std::uint64_t> {
        auto snapshot = library.snapshot();
        const double now = library.now();
        auto& state = library.state();
        std::uint64_t count = 0;
        // The candidates are collected in full before the first edit. Their positions stay right
        // because the loop adds and removes no tones.
        for (auto& [position, name] : backfill_candidates(state.tones, cloud_category_names_by_tone_id)) {
            // A category created for one tone is found again for the next: "Jazz" and " jazz " end
            // up sharing one id.
            auto id = ensure_category_named(library.ids(), state.categories, name, now);
            // A blank name yields no category, and its tone is neither changed nor counted.
            if (!id) continue;
            state.tones.edit(position).category_id = std::move(id);
            ++count;
        }
        // The count is of tones given a category, not of categories created, and a count of 0 is
        // committed too.
        return library.commit(std::move(snapshot), count);
    });
}

}  // namespace brindmoor::library
