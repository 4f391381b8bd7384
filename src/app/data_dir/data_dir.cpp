/*
 * Picks the folder that holds the user's files for this run and, if needed, triggers the copy from
 * the older folder. The start-up form finds both candidate folders from the environment and passes
 * them to the three-argument form, which decides by looking for library.json. That file is the
 * only marker of a finished migration, and migrate_user_files copies it last, so an interrupted
 * copy is taken up again at the next start.
 */
#include "app/data_dir/data_dir.hpp"

#include "app/data_dir/migration.hpp"
#include "durud/diag/diag.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace brindmoor::app {

namespace fs = std::filesystem;

namespace {

// The product's folder inside the user's data folder.
constexpr std::string_view data_folder_name = "Brindmoor";

// Looks at the path itself without following a symbolic link, so a dangling link counts as
// present. A lookup error does not throw.
bool exists_quietly(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// Aborts instead of returning an error, so no destructors or exit handlers run.
[[noreturn]] void stop(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
}

}  // namespace

std::string_view migration_outcome_name(MigrationOutcome outcome) {
    switch (outcome) {
        case MigrationOutcome::AlreadyDone: return "AlreadyDone";
        case MigrationOutcome::NothingToCopy: return "NothingToCopy";
        case MigrationOutcome::Copied: return "Copied";
    }
    // Reached only by a value outside the enumerators, as the switch returns for each of them.
    return "Copied";
}

fs::path resolve_data_dir(const fs::path& older_folder, const std::optional<fs::path>& user_data_folder,
                          const AppLogLine& log) {
    if (!user_data_folder) {
        log("data_dir_fallback reason=no_roaming_dir");
        return older_folder;
    }
    const auto data_folder = *user_data_folder / data_folder_name;

    // Stays Copied only if all three tests below fall through: no library in the data folder, one
    // in the older folder, and a copy that succeeded.
    MigrationOutcome outcome = MigrationOutcome::Copied;
    if (exists_quietly(data_folder / "library.json")) {
        outcome = MigrationOutcome::AlreadyDone;
    } else if (!exists_quietly(older_folder / "library.json")) {
        // With nothing to copy, the data folder is still chosen, though this function has not
        // created it.
        outcome = MigrationOutcome::NothingToCopy;
    } else if (auto migrated = migrate_user_files(older_folder, data_folder); !migrated) {
        log("data_dir_migration_failed error=" + migrated.error().message() + " dir=" + older_folder.string());
        return older_folder;
    }
    log("data_dir_ready dir=" + data_folder.string() + " migration=" + std::string(migration_outcome_name(outcome)));
    return data_folder;
}

fs::path resolve_data_dir(std::string_view identifier, const EnvironmentLookup& environment) {
    auto older_folder = older_data_folder(environment, identifier);
    if (!older_folder) {
        stop("app config dir unavailable: " + older_folder.error());
    }
    // Calls the three-argument form above, not itself.
    return resolve_data_dir(*older_folder, user_data_folder(environment),
                            [](std::string_view line) { diag::diag_log("app", line, true); });
}

}  // namespace brindmoor::app
