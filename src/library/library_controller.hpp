#pragma once

#include <cstdint>
#include <exception>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/clock.hpp"
#include "core/id_generator.hpp"
#include "durud/codec/tone.hpp"
#include "library/library_state.hpp"
#include "library/library_status.hpp"
#include "library/library_store.hpp"
#include "runtime/watch.hpp"

namespace brindmoor::library {

// A library operation's result, or the text the user sees.
template <class T>
using LibraryResult = std::expected<T, std::string>;

// Which tones `tones_matching` lists.
struct AllTones {};
struct UncategorizedTones {};
struct TonesInCategory {
    std::string id;
};
using ToneCategoryFilterDto = std::variant<AllTones, UncategorizedTones, TonesInCategory>;

// A ToneHarbor tone the user keeps in the library.
struct CloudToneSave {
    std::string name;
    durud::DurudTonePayload payload;
    std::string cloud_id;
    std::optional<double> cloud_updated_at;
    std::string category_name;
    bool is_favorited = false;
};

// ToneHarbor tone id to ToneHarbor category name.
using BackfillMap = std::unordered_map<std::string, std::string>;

class LibraryController;

// The library while an operation holds its lock: the state and the steps every change
// takes (snapshot, change, commit). Only LibraryController::with_lock hands one out.
class LockedLibrary {
  public:
    LibraryState& state();
    // The clock's time; read it once per change and use it for every field it sets.
    double now() const;
    core::IdGenerator& ids() const;

    LibrarySnapshot snapshot() const;

    // Saves the state; on success publishes it, on failure puts `snapshot` back,
    // publishes the store's error and returns it.
    LibraryResult<void> commit(LibrarySnapshot snapshot);

    // The same, handing back `value` on success.
    template <class T>
    LibraryResult<T> commit(LibrarySnapshot snapshot, T value) {
        if (auto saved = commit(std::move(snapshot)); !saved) return std::unexpected(saved.error());
        return value;
    }

    // Publishes the state with no last error / with `error` as the last error.
    void publish_status();
    void publish_error(std::string error);

  private:
    friend class LibraryController;
    explicit LockedLibrary(LibraryController& controller) : controller_(controller) {}

    LibraryController& controller_;
};

// The one owner of the user's tone library while the program runs. Every operation
// takes one lock; every change is saved whole through the store and rolled back when
// the save fails; every publish puts a new status on the status watch.
class LibraryController {
  public:
    LibraryController(std::shared_ptr<LibraryStore> store, std::shared_ptr<core::Clock> clock,
                      std::shared_ptr<core::IdGenerator> id_generator);

    LibraryController(const LibraryController&) = delete;
    LibraryController& operator=(const LibraryController&) = delete;

    // The last published status; never waits for the library lock.
    StatusPtr current_status() const;
    // A reader woken by every publish.
    runtime::Watch<StatusPtr>::Receiver subscribe() const;

    // Runs `operation(LockedLibrary&)`, which answers a LibraryResult, under the lock.
    // An operation that throws breaks the lock: it and every later operation fail
    // without touching the library.
    template <class Operation>
    std::invoke_result_t<Operation, LockedLibrary&> with_lock(Operation&& operation);

    // Tones.
    LibraryResult<UserTone> save_tone(std::string name, durud::DurudTonePayload payload,
                                      std::string source_meta_id);
    // None when no tone has `id` (nothing saved).
    LibraryResult<std::optional<UserTone>> update_tone(std::string_view id, std::string name,
                                                       durud::DurudTonePayload payload);
    LibraryResult<UserTone> save_cloud_tone(CloudToneSave tone);
    LibraryResult<void> rename_tone(std::string_view id, std::string name);
    LibraryResult<void> delete_tones(std::span<const std::string> ids);
    LibraryResult<std::vector<UserTone>> duplicate_tones(std::span<const std::string> ids);
    LibraryResult<void> set_favorited(std::span<const std::string> ids, bool value);

    // Categories and sort.
    LibraryResult<ToneCategory> create_category(std::string name, std::string icon_name,
                                                std::string color_key);
    LibraryResult<void> update_category(std::string_view id, std::string name, std::string icon_name,
                                        std::string color_key);
    LibraryResult<void> delete_category(std::string_view id);
    LibraryResult<void> assign_category(std::span<const std::string> ids,
                                        std::optional<std::string> category_id);
    LibraryResult<void> set_sort(LibrarySort sort);
    // Start-up's seeding: the defaults into a library that has no category, once in its life.
    LibraryResult<void> seed_default_categories();
    // The user's request: appends every default category whose name no category has
    // (compared lower-cased); saves and publishes only when it added one.
    LibraryResult<void> add_missing_default_categories();
    LibraryResult<std::uint64_t> backfill_categories(const BackfillMap& cloud_category_names_by_tone_id);

    // Copies of the matching tones in the published order; saves nothing.
    LibraryResult<std::vector<UserTone>> tones_matching(const ToneCategoryFilterDto& filter);

    // Puts a played tone at the front of the recents and publishes; saves nothing.
    LibraryResult<void> add_recent(RecentTone tone);

  private:
    friend class LockedLibrary;

    static std::string broken_lock_text();
    void note_broken_lock(std::string_view detail);

    std::shared_ptr<LibraryStore> store_;
    std::shared_ptr<core::Clock> clock_;
    std::shared_ptr<core::IdGenerator> id_generator_;

    std::mutex mutex_;
    LibraryState state_;   // guarded by mutex_
    bool broken_ = false;  // guarded by mutex_

    // Published while mutex_ is held, so statuses appear in the order of the changes.
    runtime::Watch<StatusPtr>::Sender status_;
};

// Builds the controller from the stored library (loaded once, here).
std::shared_ptr<LibraryController> new_library_controller(std::shared_ptr<LibraryStore> store,
                                                          std::shared_ptr<core::Clock> clock,
                                                          std::shared_ptr<core::IdGenerator> id_generator);

template <class Operation>
std::invoke_result_t<Operation, LockedLibrary&> LibraryController::with_lock(Operation&& operation) {
    std::lock_guard lock(mutex_);
    if (broken_) return std::unexpected(broken_lock_text());
    LockedLibrary locked(*this);
    try {
        return std::forward<Operation>(operation)(locked);
    } catch (const std::exception& failure) {
        note_broken_lock(failure.what());
    } catch (...) {
        note_broken_lock("unknown exception");
    }
    return std::unexpected(broken_lock_text());
}

}  // namespace brindmoor::library
