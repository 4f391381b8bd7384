/*
 * Keeps one device's id and name as two entries in shared preferences. The id alone decides
 * whether something is saved, so load looks at it first and a missing name merely gets the
 * default.
 */
#include "core/saved_amp_store.hpp"

#include <utility>

namespace brindmoor::core {

SavedAmpStore::SavedAmpStore(std::shared_ptr<Preferences> preferences)
    : preferences_(std::move(preferences)) {}

std::optional<SavedAmp> SavedAmpStore::load() const {
    auto id = preferences_->get(id_key);
    if (!id) {
        return std::nullopt;
    }
    auto name = preferences_->get(name_key);
    return SavedAmp{std::move(*id), name ? std::move(*name) : std::string(default_name)};
}

void SavedAmpStore::save(std::string_view id, std::string_view name) {
    preferences_->set(id_key, id);
    preferences_->set(name_key, name);
}

void SavedAmpStore::clear() {
    // Once the id is gone, load reports nothing even while the name remains.
    preferences_->remove(id_key);
    preferences_->remove(name_key);
}

}  // namespace brindmoor::core
