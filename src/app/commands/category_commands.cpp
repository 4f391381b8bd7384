// The category and sort commands: each runs its operation as one library job.

#include <memory>
#include <string>

#include "app/commands/command_areas.hpp"
#include "app/commands/library_job.hpp"
#include "app/commands/state_names.hpp"
#include "json/number_text.hpp"
#include "library/library_records.hpp"

namespace brindmoor::app::commands {
namespace {

using Library = std::shared_ptr<library::LibraryController>;
using library::LibraryController;

// Gives the page the whole new category, so that it learns what the library stored; the update
// command passes no such writer.
shell::CommandResult category_result(const library::ToneCategory& category) {
    return json_result([&](std::string& out) { library::serialize_tone_category(category, out); });
}

// The answer is a bare JSON number, not an object: a count of 3 gives the text 3.
shell::CommandResult count_result(std::uint64_t count) {
    return json_result([&](std::string& out) { json::append_integer_text(out, count); });
}

}  // namespace

// The handlers share one shape: take the arguments into the callable's captures, then hand library
// and callable to answer_library_job. The pool is captured by reference, so it has to outlive the
// registered handlers.
void add_category_commands(Dispatcher& dispatcher) {
    runtime::BlockingPool& pool = dispatcher.blocking_pool();
    // The type given to take must be the one the row's kind reads into, here library_sort;
    // std::get throws std::bad_variant_access on a mismatch.
    dispatcher.task<LibraryController>("library_set_sort", [&pool](Arguments args, Library library) {
        return answer_library_job(pool, std::move(library),
                                  [sort = args.take<library::LibrarySort>("sort")](LibraryController& tones) {
                                      return tones.set_sort(sort);
                                  });
    });
    dispatcher.task<LibraryController>("library_create_category", [&pool](Arguments args, Library library) {
        // The callable is mutable because it moves its captured strings into the call. It is
        // therefore good for one run: a second would pass on strings already moved from.
        return answer_library_job(
            pool, std::move(library),
            [name = args.text("name"), icon = args.text("iconName"),
             color = args.text("colorKey")](LibraryController& tones) mutable {
                return tones.create_category(std::move(name), std::move(icon), std::move(color));
            },
            category_result);
    });
    dispatcher.task<LibraryController>("library_update_category", [&pool](Arguments args, Library library) {
        return answer_library_job(
            pool, std::move(library),
            [id = args.text("id"), name = args.text("name"), icon = args.text("iconName"),
             color = args.text("colorKey")](LibraryController& tones) mutable {
                // The id is passed as it stands, while the three new texts are given away.
                return tones.update_category(id, std::move(name), std::move(icon), std::move(color));
            });
    });
    dispatcher.task<LibraryController>("library_delete_category", [&pool](Arguments args, Library library) {
        // Nothing is moved out of the capture here, so unlike the create and update callables this
        // one need not be mutable.
        return answer_library_job(pool, std::move(library), [id = args.text("id")](LibraryController& tones) {
            return tones.delete_category(id);
        });
    });
    dispatcher.task<LibraryController>(
        "library_seed_default_categories", [&pool](Arguments, Library library) {
            return answer_library_job(pool, std::move(library), [](LibraryController& tones) {
                // Start-up seeds once in the library's life; the user's request
                // brings back whichever defaults are missing.
                return tones.add_missing_default_categories();
            });
        });
    dispatcher.task<LibraryController>(
        "library_backfill_categories", [&pool](Arguments args, Library library) {
            // The map is moved out of args once and then owned by the callable, which spares a
            // copy of a map that may have an entry for many tones. The number that
            // backfill_categories returns becomes the answer.
            return answer_library_job(
                pool, std::move(library),
                [names = args.take<library::BackfillMap>("cloudCategoryNamesByToneId")](
                    LibraryController& tones) { return tones.backfill_categories(names); },
                count_result);
        });
}

}  // namespace brindmoor::app::commands
