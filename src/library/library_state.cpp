/*
 * Copies the saved part of the state out and back, and builds the sorted status that readers get.
 */
#include "library/library_state.hpp"

#include "library/orderings.hpp"

namespace brindmoor::library {

LibrarySnapshot take_snapshot(const LibraryState& state) {
    return static_cast<const LibraryDocument&>(state);
}

void restore_snapshot(LibraryState& state, LibrarySnapshot snapshot) {
    // Assigns only the document part, so recents and the notice survive a rollback.
    static_cast<LibraryDocument&>(state) = std::move(snapshot);
}

LibraryStatus build_status(const LibraryState& state, std::optional<std::string> error) {
    LibraryStatus status;
    // Sorting yields a new list; the state keeps its storage order.
    status.tones = sorted_tones(state.tones, state.sort);
    status.categories = sorted_categories(state.categories);
    status.recents = state.recents;
    status.sort = state.sort;
    status.last_error = std::move(error);
    status.notice = state.notice;
    return status;
}

}  // namespace brindmoor::library
