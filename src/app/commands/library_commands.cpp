// The commands that change the library's tones, and library_add_recent: each runs
// its operation as one library job and answers from its outcome.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/command_areas.hpp"
#include "app/commands/library_encoders.hpp"
#include "app/commands/library_job.hpp"
#include "app/commands/state_names.hpp"

namespace brindmoor::app::commands {
namespace {

using Library = std::shared_ptr<library::LibraryController>;
using library::LibraryController;
using Texts = std::vector<std::string>;

}  // namespace

void add_library_commands(Dispatcher& dispatcher) {
    // A reference to the pool object itself, so the [&pool] captures below stay valid after this
    // function returns, for as long as the pool lives.
    runtime::BlockingPool& pool = dispatcher.blocking_pool();
    // The body is no coroutine: it builds the job and returns the awaitable of answer_library_job,
    // which starts only when the dispatcher awaits it. By then args is gone, so the operation's
    // captures must own their values and never refer back to args. The operation is mutable so
    // that it can move those values into the controller; that is sound because a job calls its
    // operation once.
    dispatcher.task<LibraryController>("library_save_tone", [&pool](Arguments args, Library library) {
        return answer_library_job(
            pool, std::move(library),
            [name = args.text("name"), payload = args.take<durud::DurudTonePayload>("payload"),
             source = args.text("sourceMetaId")](LibraryController& tones) mutable {
                return tones.save_tone(std::move(name), std::move(payload), std::move(source));
            },
            user_tone_result);
    });
    // The update may yield no tone; optional_user_tone_result then answers null rather than an
    // error. An error text from update_tone still rejects the call.
    dispatcher.task<LibraryController>("library_update_tone", [&pool](Arguments args, Library library) {
        return answer_library_job(
            pool, std::move(library),
            [id = args.text("id"), name = args.text("name"),
             payload = args.take<durud::DurudTonePayload>("payload")](LibraryController& tones) mutable {
                return tones.update_tone(id, std::move(name), std::move(payload));
            },
            optional_user_tone_result);
    });
    // The whole record is read from the arguments before the job is queued, then moved as one
    // value into the operation. The initializers must stay in the member order of CloudToneSave,
    // as designated initializers require.
    dispatcher.task<LibraryController>("library_save_cloud_tone", [&pool](Arguments args, Library library) {
        library::CloudToneSave tone{.name = args.text("name"),
                                    .payload = args.take<durud::DurudTonePayload>("payload"),
                                    .cloud_id = args.text("cloudId"),
                                    .cloud_updated_at = args.take<std::optional<double>>("cloudUpdatedAt"),
                                    .category_name = args.text("cloudCategoryName"),
                                    .is_favorited = args.take<bool>("isFavorited")};
        return answer_library_job(
            pool, std::move(library),
            [tone = std::move(tone)](LibraryController& tones) mutable {
                return tones.save_cloud_tone(std::move(tone));
            },
            user_tone_result);
    });
    // Without an encoder the answer is null. That form compiles only for an operation whose result
    // carries no value, because its stand-by encoder takes no argument; if rename_tone came to
    // return a tone, an encoder would have to be passed here.
    dispatcher.task<LibraryController>("library_rename_tone", [&pool](Arguments args, Library library) {
        return answer_library_job(
            pool, std::move(library),
            [id = args.text("id"), name = args.text("name")](LibraryController& tones) mutable {
                return tones.rename_tone(id, std::move(name));
            });
    });
    // The whole id list goes to the controller in one call and one job, so a failure gives a
    // single error text for the list, not one per tone.
    dispatcher.task<LibraryController>("library_delete_tones", [&pool](Arguments args, Library library) {
        return answer_library_job(
            pool, std::move(library),
            [ids = args.take<Texts>("ids")](LibraryController& tones) { return tones.delete_tones(ids); });
    });
    // The new tones are encoded from a span over the job's outcome, which the answering coroutine
    // holds until the encoder has returned.
    dispatcher.task<LibraryController>("library_duplicate_tones", [&pool](Arguments args, Library library) {
        return answer_library_job(
            pool, std::move(library),
            [ids = args.take<Texts>("ids")](LibraryController& tones) { return tones.duplicate_tones(ids); },
            user_tones_result);
    });
    // One flag applies to the whole list: ids a and b with favorited true reach the controller as
    // a single call for both.
    dispatcher.task<LibraryController>("library_set_favorited", [&pool](Arguments args, Library library) {
        return answer_library_job(
            pool, std::move(library),
            [ids = args.take<Texts>("ids"), favorited = args.take<bool>("favorited")](
                LibraryController& tones) { return tones.set_favorited(ids, favorited); });
    });
    // The category stays optional all the way: nullopt is handed to assign_category as it is, so
    // what having no category means is settled in the controller, not here.
    dispatcher.task<LibraryController>("library_assign_category", [&pool](Arguments args, Library library) {
        return answer_library_job(
            pool, std::move(library),
            [ids = args.take<Texts>("ids"), category = args.take<std::optional<std::string>>("categoryId")](
                LibraryController& tones) mutable {
                return tones.assign_category(ids, std::move(category));
            });
    });
    // The tone is taken as a finished RecentTone, the type read_tone_ref builds, so a malformed
    // record rejects the call before any job is queued.
    dispatcher.task<LibraryController>("library_add_recent", [&pool](Arguments args, Library library) {
        return answer_library_job(
            pool, std::move(library),
            [tone = args.take<library::RecentTone>("tone")](LibraryController& tones) mutable {
                return tones.add_recent(std::move(tone));
            });
    });
}

}  // namespace brindmoor::app::commands
