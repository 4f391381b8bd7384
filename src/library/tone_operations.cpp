// The tone operations of LibraryController: each takes the lock, snapshots, changes the
// tone list and commits, except where it finds nothing to do.
#include <algorithm>

#include "library/category_rules.hpp"
#include "library/library_controller.hpp"
#include "library/text_case.hpp"
#include "library/tone_rules.hpp"

namespace brindmoor::library {
namespace {

// The position of the first tone with `id`.
std::optional<std::size_t> position_of(const ToneList& tones, std::string_view id) {
    for (std::size_t index = 0; index < tones.size(); ++index) {
        if (tones[index].id == id) return index;
    }
    return std::nullopt;
}

bool listed(std::span<const std::string> ids, std::string_view id) {
    return std::ranges::find(ids, id) != ids.end();
}

// Stored ids are trimmed for the comparison but `cloud_id` is not, so the caller passes it
// trimmed. The pointer leads to a tone owned by the list, so it is to be used before the list
// changes.
const UserTone* find_cloud_tone(const ToneList& tones, std::string_view cloud_id) {
    for (const UserTone& tone : tones) {
        if (tone.cloud_id && trim_white_space(*tone.cloud_id) == cloud_id) return &tone;
    }
    return nullptr;
}

}  // namespace

LibraryResult<UserTone> LibraryController::save_tone(std::string name, durud::DurudTonePayload payload,
                                                     std::string source_meta_id) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<UserTone> {
        // The snapshot is the rollback copy for the commit, so it has to be taken before the state
        // changes.
        auto snapshot = library.snapshot();
        const double now = library.now();
        // The amp is read first because the payload is moved away in the next statement.
        std::string amp = amp_dsp_id_of(payload);
        UserTone tone = new_user_tone(library.ids().new_id(), std::move(name), std::move(payload),
                                      std::move(amp), std::move(source_meta_id), now);
        // The list gets a copy, as the tone itself is still needed as the answer.
        library.state().tones.push_back(tone);
        return library.commit(std::move(snapshot), std::move(tone));
    });
}

LibraryResult<std::optional<UserTone>> LibraryController::update_tone(std::string_view id, std::string name,
                                                                      durud::DurudTonePayload payload) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<std::optional<UserTone>> {
        const auto position = position_of(library.state().tones, id);
        // An unknown id is not an error: the call succeeds with no tone, and nothing is committed.
        if (!position) return std::nullopt;
        auto snapshot = library.snapshot();
        const double now = library.now();
        // `edit` puts a fresh copy into the list, so the snapshot still holds the tone as it was
        // before the update.
        UserTone& tone = library.state().tones.edit(*position);
        // A tone keeps its payload's meta id across updates.
        payload.meta.id = tone.payload.meta.id;
        tone.amp_dsp_id = amp_dsp_id_of(payload);
        // When no category is found for the new amp, the tone keeps the category it had.
        if (auto category = amp_category_of(tone.amp_dsp_id)) tone.amp_category = *category;
        tone.name = std::move(name);
        tone.payload = std::move(payload);
        tone.updated_at = now;
        // `tone` refers into the list, so the answer is copied out before the commit takes over.
        return library.commit(std::move(snapshot), std::optional<UserTone>(tone));
    });
}

LibraryResult<UserTone> LibraryController::save_cloud_tone(CloudToneSave request) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<UserTone> {
        const std::string cloud_id(trim_white_space(request.cloud_id));
        // A blank cloud id is never looked up, so each save with one adds another tone.
        if (!cloud_id.empty()) {
            // A tone that is already saved is returned as it stands: the request's name, payload,
            // favorite mark and category are ignored, and nothing is committed.
            if (const UserTone* saved = find_cloud_tone(library.state().tones, cloud_id)) return *saved;
        }
        auto snapshot = library.snapshot();
        const double now = library.now();
        std::string amp = amp_dsp_id_of(request.payload);
        UserTone tone = new_user_tone(library.ids().new_id(), std::move(request.name),
                                      std::move(request.payload), std::move(amp), std::string(), now);
        tone.cloud_id = cloud_id;
        tone.cloud_updated_at = request.cloud_updated_at;
        tone.last_toneharbor_action_at = now;
        tone.is_favorited = request.is_favorited;
        // This call is handed the state's own categories, so it belongs after the snapshot; a
        // rollback then covers whatever it changes there.
        tone.category_id =
            ensure_category_named(library.ids(), library.state().categories, request.category_name, now);
        library.state().tones.push_back(tone);
        return library.commit(std::move(snapshot), std::move(tone));
    });
}

LibraryResult<void> LibraryController::rename_tone(std::string_view id, std::string name) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        const auto position = position_of(library.state().tones, id);
        // Renaming an unknown id counts as success and commits nothing.
        if (!position) return {};
        auto snapshot = library.snapshot();
        UserTone& tone = library.state().tones.edit(*position);
        tone.name = std::move(name);
        // The new time also moves the tone to the front when the library is sorted by last update.
        tone.updated_at = library.now();
        return library.commit(std::move(snapshot));
    });
}

LibraryResult<void> LibraryController::delete_tones(std::span<const std::string> ids) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        auto snapshot = library.snapshot();
        // Ids that match no tone are passed over, and the commit below runs even when nothing was
        // removed.
        library.state().tones.erase_if([&](const UserTone& tone) { return listed(ids, tone.id); });
        return library.commit(std::move(snapshot));
    });
}

LibraryResult<std::vector<UserTone>> LibraryController::duplicate_tones(std::span<const std::string> ids) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<std::vector<UserTone>> {
        auto snapshot = library.snapshot();
        const double now = library.now();
        auto& tones = library.state().tones;
        std::vector<UserTone> copies;
        // Copies are made in the order of `ids`, and an id given twice gives two copies. They
        // share one time, so for ids A and B a sort by date shows A's copy before B's, as ties
        // keep storage order.
        for (const std::string& id : ids) {
            const auto position = position_of(tones, id);
            if (!position) continue;
            const UserTone& source = tones[*position];
            // "Lead" becomes "Lead Copy". The payload, amp, source meta id and category come from
            // the source; its favorite mark and cloud fields are not passed on.
            UserTone copy = new_user_tone(library.ids().new_id(), source.name + " Copy", source.payload,
                                          source.amp_dsp_id, source.source_meta_id, now);
            copy.category_id = source.category_id;
            // The new tone goes to the end of the list being searched, so the positions of the
            // earlier tones stay valid.
            tones.push_back(copy);
            copies.push_back(std::move(copy));
        }
        return library.commit(std::move(snapshot), std::move(copies));
    });
}

LibraryResult<void> LibraryController::set_favorited(std::span<const std::string> ids, bool value) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        auto snapshot = library.snapshot();
        // Read once, so all tones changed by this call carry the same time.
        const double now = library.now();
        library.state().tones.edit_each([&](const UserTone& tone) { return listed(ids, tone.id); },
                                        [&](UserTone& tone) {
                                            tone.is_favorited = value;
                                            // The time is set even on a tone that already had this
                                            // mark, so it counts as updated as well.
                                            tone.updated_at = now;
                                        });
        return library.commit(std::move(snapshot));
    });
}

}  // namespace brindmoor::library
