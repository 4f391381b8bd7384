// Commands that answer with a picture of state the core already holds.

#include <memory>

#include "app/commands/command_areas.hpp"
#include "app/commands/library_encoders.hpp"
#include "app/commands/library_job.hpp"
#include "app/commands/state_names.hpp"

namespace brindmoor::app::commands {

void add_snapshot_commands(Dispatcher& dispatcher) {
    using library::LibraryController;
    using Library = std::shared_ptr<LibraryController>;
    runtime::BlockingPool& pool = dispatcher.blocking_pool();

    // The published status is shared, not copied, and written after its read lock is released.
    dispatcher.immediate<LibraryController>("library_status", [](Arguments&, Library library) {
        const library::StatusPtr status = library->current_status();
        return json_result([&](std::string& out) { library::library_status_json(*status, out); });
    });
    dispatcher.task<LibraryController>("library_tones_matching", [&pool](Arguments args, Library library) {
        return answer_library_job(
            pool, std::move(library),
            [filter = args.take<library::ToneCategoryFilterDto>("filter")](LibraryController& tones) {
                return tones.tones_matching(filter);
            },
            user_tones_result);
    });
    dispatcher.immediate<>("debug_controls_available", [](Arguments&) { return flag_result(false); });
}

}  // namespace brindmoor::app::commands
