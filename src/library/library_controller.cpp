/*
 * Holds the library's state and turns each change into a save and a newly published status. An
 * operation enters through with_lock, works on the state through LockedLibrary, and ends with
 * commit, or with publish_status when nothing needs saving. Readers see only immutable statuses
 * built from the state, so they need no lock.
 */
#include "library/library_controller.hpp"

#include "durud/diag/diag.hpp"
#include "library/orderings.hpp"
#include "library/recents.hpp"

namespace brindmoor::library {
namespace {

StatusPtr share(LibraryStatus status) {
    return std::make_shared<const LibraryStatus>(std::move(status));
}

// A tone without a category never equals a category id, so TonesInCategory leaves it out even when
// the filter's id is empty.
bool matches(const UserTone& tone, const ToneCategoryFilterDto& filter) {
    struct Match {
        const UserTone& tone;
        bool operator()(const AllTones&) const { return true; }
        bool operator()(const UncategorizedTones&) const { return !tone.category_id; }
        bool operator()(const TonesInCategory& in) const { return tone.category_id == in.id; }
    };
    return std::visit(Match{tone}, filter);
}

// A state opened from the store, with no recents yet.
LibraryState state_from(LibraryStore& store) {
    LibraryState state;
    restore_snapshot(state, store.load_library_document());
    state.notice = store.load_notice();
    return state;
}

}  // namespace

LibraryState& LockedLibrary::state() {
    return controller_.state_;
}

double LockedLibrary::now() const {
    return controller_.clock_->now();
}

core::IdGenerator& LockedLibrary::ids() const {
    return *controller_.id_generator_;
}

LibrarySnapshot LockedLibrary::snapshot() const {
    return take_snapshot(controller_.state_);
}

LibraryResult<void> LockedLibrary::commit(LibrarySnapshot snapshot) {
    auto saved = controller_.store_->save_library_document(controller_.state_);
    if (saved) {
        publish_status();
        return {};
    }
    // The state goes back first, because publish_error builds its status from it: readers get the
    // old library together with the error.
    restore_snapshot(controller_.state_, std::move(snapshot));
    publish_error(saved.error());
    // The text is moved out only here, after publish_error has taken its copy.
    return std::unexpected(std::move(saved.error()));
}

void LockedLibrary::publish_status() {
    // Passing no error clears the last error of an earlier failed save.
    controller_.status_.send(share(build_status(controller_.state_, std::nullopt)));
}

void LockedLibrary::publish_error(std::string error) {
    controller_.status_.send(share(build_status(controller_.state_, std::move(error))));
}

// Members are set up in the order the class declares them: state_ loads through store_, and
// status_ is built from state_. The load uses the member because the parameter has already been
// moved from, and `store` must not be null.
LibraryController::LibraryController(std::shared_ptr<LibraryStore> store, std::shared_ptr<core::Clock> clock,
                                     std::shared_ptr<core::IdGenerator> id_generator)
    : store_(std::move(store)),
      clock_(std::move(clock)),
      id_generator_(std::move(id_generator)),
      state_(state_from(*store_)),
      status_(runtime::Watch<StatusPtr>::create(share(build_status(state_, std::nullopt)))) {}

StatusPtr LibraryController::current_status() const {
    return status_.snapshot();
}

runtime::Watch<StatusPtr>::Receiver LibraryController::subscribe() const {
    return status_.subscribe();
}

LibraryResult<std::vector<UserTone>> LibraryController::tones_matching(const ToneCategoryFilterDto& filter) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<std::vector<UserTone>> {
        const auto& state = library.state();
        ToneList selected;
        // Selecting and sorting work on shared tones; full copies are made only for the result, so
        // the caller can change them freely.
        for (const auto& tone : state.tones.shared()) {
            if (matches(*tone, filter)) selected.push_back(tone);
        }
        const ToneList sorted = sorted_tones(selected, state.sort);
        return std::vector<UserTone>(sorted.begin(), sorted.end());
    });
}

LibraryResult<void> LibraryController::add_recent(RecentTone tone) {
    return with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        auto& state = library.state();
        add_recent_entry(state.recents, state.recent_keys, std::move(tone));
        // Recents are not part of the saved document, so this publishes without a commit.
        library.publish_status();
        return {};
    });
}

std::string LibraryController::broken_lock_text() {
    return "The library stopped working after an internal error. Restart Brindmoor to use it again.";
}

// Called by with_lock while it still holds mutex_, which guards broken_. The last published status
// stays readable afterwards.
void LibraryController::note_broken_lock(std::string_view detail) {
    broken_ = true;
    diag::diag_log("app", "library_lock_broken error=" + std::string(detail), false);
}

std::shared_ptr<LibraryController> new_library_controller(std::shared_ptr<LibraryStore> store,
                                                          std::shared_ptr<core::Clock> clock,
                                                          std::shared_ptr<core::IdGenerator> id_generator) {
    return std::make_shared<LibraryController>(std::move(store), std::move(clock), std::move(id_generator));
}

}  // namespace brindmoor::library
