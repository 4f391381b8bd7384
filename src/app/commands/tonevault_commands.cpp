// The two imports from the Parrow Gate account: ToneVault banks with liked ToneHarbor
// tones, and the migration of liked tones into favourites. Library changes run as
// library jobs on the blocking pool.

#include <memory>
#include <string>
#include <unordered_set>

#include "app/commands/command_areas.hpp"
#include "app/commands/library_job.hpp"
#include "app/commands/state_names.hpp"
#include "app/commands/toneharbor_state_names.hpp"
#include "durud/codec/text_trim.hpp"
#include "durud/diag/diag.hpp"
#include "library/backups.hpp"
#include "library/tone_rules.hpp"
#include "toneharbor/browse_answers.hpp"
#include "toneharbor/tonevault_import.hpp"

namespace brindmoor::app::commands {
namespace {

using boost::asio::awaitable;
using library::LibraryController;
using toneharbor::AuthController;
using toneharbor::CloudTone;
using toneharbor::ToneHarborPort;
using Auth = std::shared_ptr<AuthController>;
using Port = std::shared_ptr<ToneHarborPort>;
using Library = std::shared_ptr<LibraryController>;

// The library's import jobs, each run as a library job on the pool.
class PooledImportLibrary final : public toneharbor::ImportLibrary {
  public:
    // Shares ownership of the library but only refers to the pool, which must therefore outlive
    // this object and the jobs it starts.
    PooledImportLibrary(runtime::BlockingPool& pool, Library library) : pool_(pool), library_(std::move(library)) {}

    // Reads the published status directly instead of queuing a job. The result is a separate set,
    // so tones added later do not appear in it; call again for a newer view.
    std::unordered_set<std::string> known_cloud_ids() const override {
        return library::cloud_id_set(library_->current_status()->tones);
    }
    awaitable<std::expected<library::VaultImportCounts, std::string>> import_vault_presets(
        std::vector<library::VaultPresetImport> entries) override {
        // The entries are moved into the job and from there into the import, which is why the
        // lambda is `mutable`. They are gone after one run, so the job must not be run twice.
        // `library_` is passed without a move, leaving this object usable for further imports.
        return run_library_job(pool_, library_, [entries = std::move(entries)](LibraryController& tones) mutable {
            return library::import_vault_presets(tones, std::move(entries));
        });
    }
    awaitable<std::expected<std::uint64_t, std::string>> import_cloud_favorites(
        std::vector<library::CloudFavoriteImport> entries) override {
        // Hands the entries over in the same way as import_vault_presets, so this job is also good
        // for a single run.
        return run_library_job(pool_, library_, [entries = std::move(entries)](LibraryController& tones) mutable {
            return library::import_cloud_favorites(tones, std::move(entries));
        });
    }

  private:
    runtime::BlockingPool& pool_;
    Library library_;
};

std::string trimmed(std::string_view text) {
    return std::string(durud::trim_unicode_whitespace(text));
}

// Whether a tone saved from ToneHarbor still lacks a category.
bool has_uncategorised_cloud_tone(const LibraryController& library) {
    const auto status = library.current_status();
    return std::any_of(status->tones.begin(), status->tones.end(), [](const library::UserTone& tone) {
        // A cloud id made only of white space counts as no id. A tone with id "7" and no category
        // matches; one with id "  " does not.
        return tone.cloud_id && !durud::trim_unicode_whitespace(*tone.cloud_id).empty() && !tone.category_id;
    });
}

// Cloud id to ToneHarbor category: the own tones first, then the liked ones; the first wins.
library::BackfillMap category_names(const std::vector<CloudTone>& own, const std::vector<CloudTone>& liked) {
    library::BackfillMap names;
    for (const auto* list : {&own, &liked}) {
        for (const CloudTone& tone : *list) {
            std::string id = trimmed(tone.id);
            // try_emplace leaves an existing entry alone, which is what makes the first list win.
            // With own tone "7" in category A and liked tone " 7 " in category B, both ids trim to
            // "7" and the map keeps A. Blank ids are skipped.
            if (!id.empty()) names.try_emplace(std::move(id), tone.category);
        }
    }
    return names;
}

// Trims and skips blanks exactly as category_names does, so an id in this set matches its key in
// that map. Repeated ids collapse into one.
std::unordered_set<std::string> liked_ids(const std::vector<CloudTone>& liked) {
    std::unordered_set<std::string> ids;
    for (const CloudTone& tone : liked) {
        std::string id = trimmed(tone.id);
        if (!id.empty()) ids.insert(std::move(id));
    }
    return ids;
}

// Fetches first and changes the library afterwards: the liked tones, then the own tones if needed,
// then the import of liked tones, and last the migration job. The first failure ends the sequence
// with its error. `port` is a plain reference, so the caller must keep the port alive until this
// coroutine finishes.
awaitable<std::expected<void, std::string>> migrate_favorites(runtime::BlockingPool& pool, Library library,
                                                              ToneHarborPort& port, std::string token) {
    auto liked = co_await toneharbor::fetch_liked_tones(port, token);
    if (!liked) co_return std::unexpected(std::move(liked.error()));
    std::vector<CloudTone> own;
    // The own tones serve only to fill in categories, so their pages are fetched only when a saved
    // tone lacks one. Otherwise `own` stays empty and the names come from the liked tones alone.
    if (has_uncategorised_cloud_tone(*library)) {
        auto created = co_await toneharbor::fetch_all_pages(port, token, toneharbor::BrowseScope{
                                                                             toneharbor::BrowseScope::Kind::Created});
        if (!created) co_return std::unexpected(std::move(created.error()));
        own = std::move(*created);
    }
    PooledImportLibrary jobs(pool, library);
    // The token and the liked list are passed without a move here; the list is read again below
    // for the ids and category names.
    if (auto added = co_await toneharbor::import_liked_tones(port, token, jobs, *liked); !added) {
        co_return std::unexpected(std::move(added.error()));
    }
    // Built before the await: g++ 12 destroys temporaries of a capture list inside co_await twice.
    auto migrate = [ids = liked_ids(*liked), names = category_names(own, *liked)](LibraryController& tones) {
        // The job works on its own copies of the ids and names, so it does not depend on the
        // fetched lists while it runs on the pool.
        return library::migrate_cloud_favorites(tones, ids, names);
    };
    co_return co_await run_library_job(pool, std::move(library), std::move(migrate));
}

}  // namespace

// The handlers hold the pool by reference and reach it through their lambda objects, so both the
// pool and the registered handlers must outlive any running command.
void add_tonevault_commands(Dispatcher& dispatcher) {
    runtime::BlockingPool& pool = dispatcher.blocking_pool();
    dispatcher.task<AuthController, ToneHarborPort, LibraryController, library::BackupStore>(
        "library_import_from_tonevault",
        [&pool](Arguments, Auth auth, Port port, Library library,
                std::shared_ptr<library::BackupStore> backups) -> awaitable<shell::CommandResult> {
            auto token = co_await auth->valid_pg_token();
            if (!token) co_return std::unexpected(std::string(toneharbor::kSignInToBrowseText));
            // Shares ownership of the backup store, so the store stays alive for as long as the
            // job holds this function.
            auto back_up = [backups](LibraryController& tones) -> library::LibraryResult<library::BackupOutcome> {
                return library::backup_before_import(tones, *backups);
            };
            // The backup is awaited before the import starts, so it records the library as it was
            // before the import's changes. `library` is not moved, because the import needs it
            // next.
            auto backup = co_await run_library_job(pool, library, std::move(back_up));
            if (!backup) co_return std::unexpected(std::move(backup.error()));
            // A backup can fail in two ways: the job itself returns an error, handled above, or it
            // completes and reports BackupFailed. Either one ends the command before anything is
            // imported.
            if (std::holds_alternative<library::BackupFailed>(*backup)) {
                co_return std::unexpected(library::backup_failure_text("imported"));
            }
            PooledImportLibrary jobs(pool, library);
            // The import's result goes to the writer whole, without an error check here, so
            // write_vault_import_outcome decides how each outcome is answered.
            co_return toneharbor::write_vault_import_outcome(
                co_await toneharbor::import_from_tonevault(jobs, *port, std::move(*token)));
        });
    dispatcher.task<AuthController, ToneHarborPort, LibraryController>(
        "library_migrate_toneharbor_favorites",
        [&pool](Arguments, Auth auth, Port port, Library library) -> awaitable<shell::CommandResult> {
            auto token = co_await auth->valid_pg_token();
            if (!token) co_return std::unexpected(std::string(toneharbor::kSignInToBrowseText));
            // `*port` stays valid throughout because this coroutine holds the shared pointer while
            // it waits.
            auto migrated = co_await migrate_favorites(pool, std::move(library), *port, std::move(*token));
            if (!migrated) {
                // Logged before the next line moves the error text out.
                diag::diag_log("app", "toneharbor_favorite_migration_failed error=" + migrated.error(), true);
                co_return std::unexpected(std::move(migrated.error()));
            }
            // Success carries no counts: the caller gets "null" and must read the library status
            // to see what changed.
            co_return null_result();
        });
}

}  // namespace brindmoor::app::commands
