/*
 * Pins the JSON texts the backup calls answer with, comparing whole strings, so key order and
 * number format count. The steps of a test build on one another, as each backup or file written
 * changes what the next call finds.
 */
#include "library/backup_answers.hpp"

#include "backup_fixture.hpp"
#include "library/time_zone.hpp"

namespace brindmoor::adapters::testing {
namespace {

using library::testing::InZone;

std::string quoted(const std::filesystem::path& path) {
    // Adds no escapes, so it matches the answers only while the path holds nothing JSON would
    // escape.
    return "\"" + path.string() + "\"";
}

TEST_F(BackupTest, BackUpNowAnswersEachKind) {
    // Before a tone is added there is nothing to save, and no backup of zero tones is expected.
    EXPECT_EQ(library::back_up_now(*controller, backups), R"({"kind":"unchanged"})");
    add_tone("One");
    EXPECT_EQ(library::back_up_now(*controller, backups), R"({"kind":"written","tones":1})");
    EXPECT_EQ(library::back_up_now(*controller, backups), R"({"kind":"unchanged"})");
    // The new tone makes a write necessary; without it the answer would be "unchanged" and the
    // full disk never met.
    add_tone("Two");
    files->disk_full = true;
    EXPECT_EQ(library::back_up_now(*controller, backups),
              R"({"kind":"failed","message":"Couldn't write the backup. Check free disk space and try again."})");
}

TEST_F(BackupTest, BackupsInfoShowsTheNewestWithoutMakingTheFolder) {
    EXPECT_EQ(library::backups_info(backups), R"({"lastBackup":null,"directory":)" + quoted(dir()) + "}");
    EXPECT_FALSE(std::filesystem::exists(dir()));
    InZone berlin("Europe/Berlin");
    std::filesystem::create_directories(dir());
    write_file(dir() / "2025-03-01 09.15.02.json", "");
    // The date is the name read as local time: 09:15:02 in Berlin, an hour ahead of UTC that day,
    // is 08:15:02Z or 1740816902.
    EXPECT_EQ(library::backups_info(backups),
              R"({"lastBackup":{"path":)" + quoted(dir() / "2025-03-01 09.15.02.json") +
                  R"(,"name":"2025-03-01 09.15.02","date":1740816902.0},"directory":)" + quoted(dir()) + "}");
    write_file(dir() / "Notes.json", "");
    EXPECT_EQ(library::backups_info(backups), R"({"lastBackup":{"path":)" + quoted(dir() / "Notes.json") +
                                                   R"(,"name":"Notes","date":null},"directory":)" + quoted(dir()) +
                                                   "}");
}

TEST_F(BackupTest, PickedBackupsAreDescribedAndRemembered) {
    InZone berlin("Europe/Berlin");
    library::prepare_backup_pick(backups);
    EXPECT_TRUE(std::filesystem::is_directory(dir()));
    EXPECT_EQ(library::picked_backup(backups, std::nullopt), "null");
    // No such file is created here, so name and date must come from the path. The " (2)" stays in
    // the name but does not disturb the date.
    const auto stamped = folder / "2025-03-01 09.15.02 (2).json";
    EXPECT_EQ(library::picked_backup(backups, stamped),
              R"({"path":)" + quoted(stamped) + R"x(,"name":"2025-03-01 09.15.02 (2)","date":1740816902.0})x");
    const auto report = folder / "report.json";
    write_file(report, R"({"version":1,"exportedAt":"2025-03-09T17:04:31Z","categories":[],"tones":[]})");
    // The date stays null although the file has an "exportedAt", because the name holds no time.
    EXPECT_EQ(library::picked_backup(backups, report),
              R"({"path":)" + quoted(report) + R"(,"name":"report","date":null})");
    EXPECT_EQ(library::restore_backup(*controller, backups, report.string()), (library::RestoreSummary{0, 0}));
    EXPECT_EQ(library::restore_summary_json({3, 2}), R"({"tonesRestored":3,"categoriesRestored":2})");
}

}  // namespace
}  // namespace brindmoor::adapters::testing
