#pragma once

#include "core/preferences.hpp"
#include "core/preferences_text.hpp"

#include <functional>
#include <mutex>
#include <string>

namespace brindmoor::core {

// The preference map kept in memory and mirrored, whole, after every change.
// The mirror runs under the map's lock, so mirrored texts arrive in the
// order of the changes and each holds every component's keys. A mirror that
// fails keeps its failure to itself: the change stays in memory for the run.
class MirroredPreferences final : public Preferences {
public:
    // Receives the rendered text of the whole map (see render_preferences).
    using Mirror = std::function<void(const std::string& text)>;

    MirroredPreferences(PreferenceMap initial, Mirror mirror);

    std::optional<std::string> get(std::string_view key) const override;
    void set(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;

private:
    void mirror_locked();

    mutable std::mutex mutex_;
    PreferenceMap map_;
    Mirror mirror_;
};

}  // namespace brindmoor::core
