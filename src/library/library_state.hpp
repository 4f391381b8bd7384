#pragma once

#include <optional>
#include <string>
#include <vector>

#include "library/library_document.hpp"
#include "library/library_status.hpp"

namespace brindmoor::library {

// The library under the controller's lock: the saved document (its first four fields)
// and the played tones, which live in memory only.
struct LibraryState : LibraryDocument {
    std::vector<RecentTone> recents;
    // The recent key of each entry of `recents`, at the same positions.
    std::vector<std::string> recent_keys;
    // What opening the library found that the user must know; set once at start.
    std::optional<std::string> notice;
};

// The saved part of the state, copied.
LibrarySnapshot take_snapshot(const LibraryState& state);

// Puts a snapshot's saved part back into the state; the recents stay.
void restore_snapshot(LibraryState& state, LibrarySnapshot snapshot);

// The status of the state: tones in the order of its sort, categories by name, recents
// as they stand, `error` as the last error, and the notice of the start.
LibraryStatus build_status(const LibraryState& state, std::optional<std::string> error);

}  // namespace brindmoor::library
