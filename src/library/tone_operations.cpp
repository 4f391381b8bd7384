// The tone operations of LibraryController: each takes the lock, snapshots, changes the
// tone list in place and commits, except where it finds nothing to do.
#include <algorithm>

#include "library/category_rules.hpp"
#include "library/library_controller.hpp"
#include "library/text_case.hpp"
#include "library/tone_rules.hpp"

namespace brindmoor::library {
namespace {

UserTone* find_tone(std::vector<UserTone>& tones, std::string_view id) {
    auto found = std::ranges::find(tones, id, &UserTone::id);
    return found == tones.end() ? nullptr : &*found;
}

bool listed(std::span<const std::string> ids, std::string_view id) {
    return std::ranges::find(ids, id) != ids.end();
}

const UserTone* find_cloud_tone(const std::vector<UserTone>& tones, std::string_view cloud_id) {
    for (const UserTone& tone : tones) {
        if (tone.cloud_id && trim_white_space(*tone.cloud_id) == cloud_id) return &tone;
    }
    return nullptr;
}

}  // namespace

LibraryResult<UserTone> LibraryController::save_tone(std::string name, durud::DurudTonePayload payload,
                                                     std::string source_meta_id) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<UserTone> {
        auto snapshot = library.snapshot();
        const double now = library.now();
        std::string amp = amp_dsp_id_of(payload);
        UserTone tone = new_user_tone(library.ids().new_id(), std::move(name), std::move(payload),
                                      std::move(amp), std::move(source_meta_id), now);
        library.state().tones.push_back(tone);
        return library.commit(std::move(snapshot), std::move(tone));
    });
}

LibraryResult<std::optional<UserTone>> LibraryController::update_tone(std::string_view id, std::string name,
                                                                      durud::DurudTonePayload payload) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<std::optional<UserTone>> {
        UserTone* tone = find_tone(library.state().tones, id);
        if (tone == nullptr) return std::nullopt;
        auto snapshot = library.snapshot();
        const double now = library.now();
        // A tone keeps its payload's meta id across updates.
        payload.meta.id = tone->payload.meta.id;
        tone->amp_dsp_id = amp_dsp_id_of(payload);
        if (auto category = amp_category_of(tone->amp_dsp_id)) tone->amp_category = *category;
        tone->name = std::move(name);
        tone->payload = std::move(payload);
        tone->updated_at = now;
        return library.commit(std::move(snapshot), std::optional<UserTone>(*tone));
    });
}

LibraryResult<UserTone> LibraryController::save_cloud_tone(CloudToneSave request) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<UserTone> {
        const std::string cloud_id(trim_white_space(request.cloud_id));
        if (!cloud_id.empty()) {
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
        tone.category_id =
            ensure_category_named(library.ids(), library.state().categories, request.category_name, now);
        library.state().tones.push_back(tone);
        return library.commit(std::move(snapshot), std::move(tone));
    });
}

LibraryResult<void> LibraryController::rename_tone(std::string_view id, std::string name) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        UserTone* tone = find_tone(library.state().tones, id);
        if (tone == nullptr) return {};
        auto snapshot = library.snapshot();
        tone->name = std::move(name);
        tone->updated_at = library.now();
        return library.commit(std::move(snapshot));
    });
}

LibraryResult<void> LibraryController::delete_tones(std::span<const std::string> ids) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        auto snapshot = library.snapshot();
        std::erase_if(library.state().tones, [&](const UserTone& tone) { return listed(ids, tone.id); });
        return library.commit(std::move(snapshot));
    });
}

LibraryResult<std::vector<UserTone>> LibraryController::duplicate_tones(std::span<const std::string> ids) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<std::vector<UserTone>> {
        auto snapshot = library.snapshot();
        const double now = library.now();
        auto& tones = library.state().tones;
        std::vector<UserTone> copies;
        for (const std::string& id : ids) {
            const UserTone* source = find_tone(tones, id);
            if (source == nullptr) continue;
            UserTone copy = new_user_tone(library.ids().new_id(), source->name + " Copy", source->payload,
                                          source->amp_dsp_id, source->source_meta_id, now);
            copy.category_id = source->category_id;
            // Appending may move the source, which is not used after this point.
            tones.push_back(copy);
            copies.push_back(std::move(copy));
        }
        return library.commit(std::move(snapshot), std::move(copies));
    });
}

LibraryResult<void> LibraryController::set_favorited(std::span<const std::string> ids, bool value) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        auto snapshot = library.snapshot();
        const double now = library.now();
        for (UserTone& tone : library.state().tones) {
            if (!listed(ids, tone.id)) continue;
            tone.is_favorited = value;
            tone.updated_at = now;
        }
        return library.commit(std::move(snapshot));
    });
}

}  // namespace brindmoor::library
