/*
 * Runs the backup commands against a real BackupStore in a temporary folder, with the file dialog
 * replaced by a scripted one. The tests call each command by name through the fixture, compare its
 * JSON or its rejection text, and then look at the disk for what was made or kept. The picker
 * links two of the commands: a choice queued in it becomes the answer of the pick command, and a
 * path picked that way is one the restore command then accepts. The Backups folder does not exist
 * when a test begins, and several tests depend on that.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "adapters/backup_store/file_backup_files.hpp"
#include "adapters/library_file_store/temp_folder.hpp"
#include "app/commands/file_picker.hpp"
#include "command_fixture.hpp"
#include "library/backup_store.hpp"
#include "library/time_zone.hpp"
#include "tone_json.hpp"

namespace brindmoor::app::commands {
namespace {

using testing::CommandFixture;

// Answers each dialog with the next scripted choice and remembers what it was asked.
class ScriptedPicker final : public FilePicker {
  public:
    // Takes the front choice without a check, so a test must queue one choice for each dialog it
    // expects; front() on an empty deque is undefined.
    boost::asio::awaitable<shell::PickedFile> pick_file(shell::OpenFileRequest request) override {
        requests.push_back(request);
        // Looked up while the dialog is being asked for, since a check after the call could not
        // tell whether the folder was there in time. A request without a start folder gives false.
        folder_existed_when_shown = request.start_folder && std::filesystem::is_directory(*request.start_folder);
        auto choice = choices.front();
        choices.pop_front();
        co_return choice;
    }

    std::deque<shell::PickedFile> choices;
    std::vector<shell::OpenFileRequest> requests;
    bool folder_existed_when_shown = false;
};

class BackupCommands : public CommandFixture {
  protected:
    void SetUp() override {
        register_states();
        states.manage(backups);
        // The registry receives the interface type, while `picker` keeps the scripted type so that
        // tests can queue choices and read the requests.
        states.manage(std::static_pointer_cast<FilePicker>(picker));
    }

    // Escapes nothing, so the result is a valid JSON string only for a path without quotes or
    // backslashes.
    std::string quoted(const std::filesystem::path& path) const { return "\"" + path.string() + "\""; }

    std::filesystem::path dir() const { return folder.path() / "Backups"; }

    // Must stay above `backups`: members are initialised in declaration order, and the initialiser
    // of `backups` calls dir(), which reads `folder`.
    adapters::testing::TempFolder folder;
    std::shared_ptr<library::BackupStore> backups = std::make_shared<library::BackupStore>(
        dir(), library::BackupStore::default_keep, std::make_shared<adapters::FileBackupFiles>(),
        std::make_shared<library::testing::ManualClock>(1741539871.0));
    std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
};

TEST_F(BackupCommands, BackUpNowAnswersWrittenThenUnchanged) {
    // With no tones saved there is nothing to write, and the folder is not made either.
    EXPECT_EQ(call("library_back_up_now"), shell::CommandResult(R"({"kind":"unchanged"})"));
    EXPECT_FALSE(std::filesystem::exists(dir()));
    ASSERT_TRUE(call("library_save_tone", R"({"name":"Warm","payload":)" + testing::tone_json() +
                                              R"(,"sourceMetaId":""})")
                    .has_value());
    EXPECT_EQ(call("library_back_up_now"), shell::CommandResult(R"({"kind":"written","tones":1})"));
    // Nothing was saved since the call before, so no second backup is written.
    EXPECT_EQ(call("library_back_up_now"), shell::CommandResult(R"({"kind":"unchanged"})"));
}

TEST_F(BackupCommands, BackupsInfoGivesTheFolderWithoutMakingIt) {
    EXPECT_EQ(call("library_backups_info"),
              shell::CommandResult(R"({"lastBackup":null,"directory":)" + quoted(dir()) + "}"));
    EXPECT_FALSE(std::filesystem::exists(dir()));
    std::filesystem::create_directories(dir());
    adapters::testing::write_file(dir() / "2025-03-01 09.15.02.json", "{}");
    adapters::testing::write_file(dir() / "Notes.json", "{}");
    // Notes.json is reported as the last backup although its name holds no time; `date` is then
    // null instead of the file being passed over.
    EXPECT_EQ(call("library_backups_info"),
              shell::CommandResult(R"({"lastBackup":{"path":)" + quoted(dir() / "Notes.json") +
                                   R"(,"name":"Notes","date":null},"directory":)" + quoted(dir()) + "}"));
}

TEST_F(BackupCommands, PickBackupOpensTheDialogInTheBackupsFolder) {
    // The time in a file name is read as local time, so the expected number below holds only in a
    // fixed zone.
    library::testing::InZone berlin("Europe/Berlin");
    const auto stamped = folder.path() / "2025-03-01 09.15.02 (2).json";
    const auto report = folder.path() / "report.json";
    // One choice per call, in order: nothing chosen, a name with a time, a name without one, and
    // an error. Neither file is written to disk, so the answers come from the paths alone.
    picker->choices = {std::nullopt, stamped, report, std::unexpected(std::string("Not on this computer."))};
    EXPECT_EQ(call("library_pick_backup"), shell::CommandResult("null"));
    // No line of this test makes the folder, so the command must have made it before it opened the
    // dialog.
    EXPECT_TRUE(picker->folder_existed_when_shown);
    ASSERT_EQ(picker->requests.size(), 1u);
    EXPECT_EQ(picker->requests[0].title, "Choose the Brindmoor backup to restore.");
    ASSERT_EQ(picker->requests[0].filters.size(), 1u);
    EXPECT_EQ(picker->requests[0].filters[0].name, "JSON");
    EXPECT_EQ(picker->requests[0].filters[0].patterns, std::vector<std::string>{"*.json"});
    EXPECT_EQ(picker->requests[0].start_folder, dir());
    // 09:15:02 in Berlin in winter is 08:15:02 UTC, 29702 seconds into a day that starts at
    // 1740787200, which gives 1740816902. The " (2)" stays in the name and does not hinder the
    // date. The raw string needs the x delimiter because the text itself contains a bracket
    // followed by a quote.
    EXPECT_EQ(call("library_pick_backup"),
              shell::CommandResult(R"({"path":)" + quoted(stamped) +
                                   R"x(,"name":"2025-03-01 09.15.02 (2)","date":1740816902.0})x"));
    EXPECT_EQ(call("library_pick_backup"),
              shell::CommandResult(R"({"path":)" + quoted(report) + R"(,"name":"report","date":null})"));
    EXPECT_EQ(call("library_pick_backup"), rejected("Not on this computer."))
        << "a file without a local path";
}

TEST_F(BackupCommands, RestoreReadsPickedFilesAndRefusesOthers) {
    const std::string document =
        R"({"version":1,"exportedAt":"2025-03-09T17:04:31Z","categories":[{"name":"Rock","iconName":"i","colorKey":"red"}],"tones":[]})";
    const auto outside = folder.path() / "outside.json";
    adapters::testing::write_file(outside, document);
    const std::string args = R"({"path":)" + quoted(outside) + "}";
    // The file exists and is a valid backup, so the refusal rests only on its path not having been
    // picked.
    EXPECT_EQ(call("library_restore_backup", args), rejected("Couldn't restore that backup."));
    picker->choices = {outside};
    ASSERT_TRUE(call("library_pick_backup").has_value());
    EXPECT_EQ(call("library_restore_backup", args),
              shell::CommandResult(R"({"tonesRestored":0,"categoriesRestored":1})"));
    EXPECT_EQ(library->current_status()->categories.at(0).name, "Rock");
    // The path stays accepted after a restore, and the file is read again each time: the new
    // content gets past the path check and fails on its version.
    adapters::testing::write_file(outside, R"({"version":2})");
    EXPECT_EQ(call("library_restore_backup", args),
              rejected("This backup was made by a newer version of Brindmoor."));
}

TEST_F(BackupCommands, DebugDeletionIsRefusedAndDeletesNothing) {
    std::filesystem::create_directories(dir());
    adapters::testing::write_file(dir() / "2025-03-01 09.15.02.json", "{}");
    EXPECT_EQ(call("debug_delete_all_backups"), rejected("debug controls are disabled in release builds"));
    // The rejection text alone would not show that the files were left in place.
    EXPECT_TRUE(std::filesystem::exists(dir() / "2025-03-01 09.15.02.json"));
}

}  // namespace
}  // namespace brindmoor::app::commands
