#pragma once

#include "core/preferences.hpp"
#include "core/preferences_text.hpp"

#include <filesystem>
#include <memory>

namespace brindmoor::adapters {

// What was found in preferences.json at start-up.
struct PreferencesOnDisk {
    core::PreferenceMap map;
    // The file exists but could not be read or parsed: it is moved aside
    // before it is first replaced, so its contents are not lost.
    bool unusable = false;
};

PreferencesOnDisk read_preferences_file(const std::filesystem::path& path);

// The preference map of preferences.json at `path` (usually in the data
// folder). A missing, unreadable or malformed file starts an empty map; loading
// never changes the file. Every change rewrites the whole file safely (see
// replace_file_contents) after creating its folder; an unusable file is first
// renamed to "preferences.json.unreadable-<UTC time>". Write failures stay in
// the diagnostic log: the change is kept in memory for the run.
std::shared_ptr<core::Preferences> load_preferences(const std::filesystem::path& path);

}  // namespace brindmoor::adapters
