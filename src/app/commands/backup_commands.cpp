// The backup commands: make a backup now, show the newest backup, let the user pick a
// backup file, restore one, and the debug deletion that this build refuses.

#include <memory>
#include <string>

#include "app/commands/command_areas.hpp"
#include "app/commands/file_picker.hpp"
#include "app/commands/library_job.hpp"
#include "app/commands/state_names.hpp"
#include "library/backup_answers.hpp"

namespace brindmoor::app::commands {
namespace {

using library::BackupStore;
using library::LibraryController;
using Backups = std::shared_ptr<BackupStore>;
using Library = std::shared_ptr<LibraryController>;

// Passes on text the backup functions have already written; the string becomes the result's
// success value, while a failure is built with std::unexpected.
shell::CommandResult answer_text(std::string text) {
    return text;
}

// The start folder and the *.json filter steer the dialog but do not settle the choice: the result
// still goes through picked_backup.
shell::OpenFileRequest backup_pick_request(const BackupStore& backups) {
    return shell::OpenFileRequest{.title = "Choose the Brindmoor backup to restore.",
                                  .filters = {shell::FileFilter{"JSON", {"*.json"}}},
                                  .start_folder = backups.dir()};
}

}  // namespace

// The state types of a registration keep the order of the states in the command's table row, so
// the two have to change together.
void add_backup_commands(Dispatcher& dispatcher) {
    runtime::BlockingPool& pool = dispatcher.blocking_pool();
    dispatcher.task<LibraryController, BackupStore>(
        "library_back_up_now", [&pool](Arguments, Library library, Backups backups) {
            // The job's callable shares ownership of the store, so the store outlives this
            // handler's return for as long as the job needs it.
            return answer_library_job(
                pool, std::move(library),
                [backups = std::move(backups)](LibraryController& controller) -> library::LibraryResult<std::string> {
                    return library::back_up_now(controller, *backups);
                },
                answer_text);
        });
    dispatcher.immediate<BackupStore>("library_backups_info", [](Arguments&, Backups backups) {
        return answer_text(library::backups_info(*backups));
    });
    dispatcher.task<BackupStore, FilePicker>(
        "library_pick_backup",
        [](Arguments, Backups backups,
           std::shared_ptr<FilePicker> picker) -> boost::asio::awaitable<shell::CommandResult> {
            library::prepare_backup_pick(*backups);
            // The task is suspended here until the picker answers. Both pointers are by-value
            // parameters and so live in the coroutine's frame, and the lambda has no captures that
            // could go away meanwhile.
            const auto chosen = co_await picker->pick_file(backup_pick_request(*backups));
            if (!chosen) co_return std::unexpected(chosen.error());
            co_return answer_text(library::picked_backup(*backups, *chosen));
        });
    dispatcher.task<LibraryController, BackupStore>(
        "library_restore_backup", [&pool](Arguments args, Library library, Backups backups) {
            // The path is moved out of args into the callable, so the job does not depend on args,
            // which ends with this handler.
            return answer_library_job(
                pool, std::move(library),
                [path = args.text("path"), backups = std::move(backups)](LibraryController& controller) {
                    return library::restore_backup(controller, *backups, path);
                },
                library::restore_summary_json);
        });
    // Refuses without touching the store, hence the unnamed parameter.
    dispatcher.immediate<BackupStore>("debug_delete_all_backups", [](Arguments&, Backups) -> shell::CommandResult {
        return std::unexpected(std::string("debug controls are disabled in release builds"));
    });
}

}  // namespace brindmoor::app::commands
