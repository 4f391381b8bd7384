/*
 * Answers reads from a map in memory and, after each set or remove, hands the whole map as text to
 * the mirror callback. One mutex covers both the map and the callback, so a mirror that calls back
 * into this object would deadlock.
 */
#include "core/mirrored_preferences.hpp"

#include <utility>

namespace brindmoor::core {

MirroredPreferences::MirroredPreferences(PreferenceMap initial, Mirror mirror)
    : map_(std::move(initial)), mirror_(std::move(mirror)) {}

std::optional<std::string> MirroredPreferences::get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto found = map_.find(key); found != map_.end()) {
        return found->second;
    }
    return std::nullopt;
}

void MirroredPreferences::set(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    map_.insert_or_assign(std::string(key), std::string(value));
    mirror_locked();
}

void MirroredPreferences::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (auto found = map_.find(key); found != map_.end()) {
        map_.erase(found);
    }
    mirror_locked();
}

void MirroredPreferences::mirror_locked() {
    // An empty std::function would throw when called; without a mirror the map lives in memory
    // only.
    if (mirror_) {
        mirror_(render_preferences(map_));
    }
}

}  // namespace brindmoor::core
