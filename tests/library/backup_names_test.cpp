/*
 * Checks how backup file names are built, taken apart, dated and ordered. A name is a local-time
 * stamp, an optional copy number in parentheses and the .json extension. Ordering and dating both
 * rest on splitting off the extension and one copy suffix, so the splitting cases explain results
 * in the other tests. Stamps depend on the time zone, so tests that convert between stamps and
 * moments set a zone first.
 */
#include "library/backup_names.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "time_zone.hpp"

namespace brindmoor::library {
namespace {

using testing::InZone;

std::vector<std::string> listed(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    // The ordering function returns positions in its input, not names; turning them back into
    // names makes a failed comparison readable.
    for (std::size_t index : newest_first(names)) out.push_back(names[index]);
    return out;
}

// Stamps compare as text in descending order, so Notes.json comes first: N sorts after the digit
// 2. Copy numbers compare as numbers, which puts 10 before 9. A name without a suffix counts as
// copy 1 and so falls between (2) and (0).
TEST(NewestFirst, OrdersByStampThenCopyNumber) {
    EXPECT_EQ(listed({"2025-03-01 09.15.02.json", "2025-03-01 09.15.02 (9).json", "Notes.json",
                      "2025-03-01 09.15.02 (10).json", "2025-03-01 09.15.02 (0).json", "2025-03-01 09.15.02 (2).json",
                      "2025-03-02 00.00.00.json"}),
              (std::vector<std::string>{"Notes.json", "2025-03-02 00.00.00.json", "2025-03-01 09.15.02 (10).json",
                                        "2025-03-01 09.15.02 (9).json", "2025-03-01 09.15.02 (2).json",
                                        "2025-03-01 09.15.02.json", "2025-03-01 09.15.02 (0).json"}));
}

TEST(NewestFirst, EqualKeysKeepTheirOrder) {
    // The three share the stem X and copy number 1: the first has no suffix, and the last number
    // is too large for 64 bits, so it falls back to 1. With equal keys, the input order must
    // survive.
    EXPECT_EQ(listed({"X.json", "X (1).json", "X (99999999999999999999).json"}),
              (std::vector<std::string>{"X.json", "X (1).json", "X (99999999999999999999).json"}));
}

// A file name with the parts expected from it: `base` is the stem without its last copy suffix,
// and `copy` is 1 when there is no usable suffix.
struct StemCase {
    std::string name;
    std::string stem;
    std::string base;
    std::uint64_t copy;
    bool listed;
};

class FileNameParts : public ::testing::TestWithParam<StemCase> {};

TEST_P(FileNameParts, SplitsTheName) {
    const StemCase& c = GetParam();
    EXPECT_EQ(file_stem(c.name), c.stem) << c.name;
    EXPECT_EQ(strip_copy_suffix(file_stem(c.name)), c.base) << c.name;
    EXPECT_EQ(copy_number(file_stem(c.name)), c.copy) << c.name;
    EXPECT_EQ(has_backup_extension(c.name), c.listed) << c.name;
}

// One suffix is removed at most, so "(2) (3)" gives copy 3 and leaves "(2)" in the base. A suffix
// needs digits and must end the stem. The extension check is case-sensitive, and a name that
// starts with its sole dot is all stem.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameParts,
    ::testing::Values(StemCase{"2025-03-01 09.15.02 (2).json", "2025-03-01 09.15.02 (2)", "2025-03-01 09.15.02", 2, true},
                      StemCase{"2025-03-01 09.15.02 (2) (3).json", "2025-03-01 09.15.02 (2) (3)",
                               "2025-03-01 09.15.02 (2)", 3, true},
                      StemCase{"X (a).json", "X (a)", "X (a)", 1, true}, StemCase{"X ().json", "X ()", "X ()", 1, true},
                      StemCase{"X (1)x.json", "X (1)x", "X (1)x", 1, true},
                      StemCase{"x.JSON", "x", "x", 1, false}, StemCase{".json", ".json", ".json", 1, false},
                      StemCase{"..", "..", "..", 1, false}, StemCase{"x.txt", "x", "x", 1, false},
                      StemCase{"2025-03-01 09.15.02.json.tmp", "2025-03-01 09.15.02.json", "2025-03-01 09.15.02.json",
                               1, false},
                      StemCase{"noext", "noext", "noext", 1, false}));

TEST(BackupFileName, AddsTheCopyFromTwoOn) {
    EXPECT_EQ(backup_file_name("2025-03-09 18.04.31", 1), "2025-03-09 18.04.31.json");
    EXPECT_EQ(backup_file_name("2025-03-09 18.04.31", 2), "2025-03-09 18.04.31 (2).json");
}

TEST(BackupStamp, IsTheLocalTime) {
    InZone berlin("Europe/Berlin");
    // Berlin is one hour ahead of UTC on this date. Fractions of a second are dropped rather than
    // rounded, and NaN is treated as moment 0, which is 01:00 there.
    EXPECT_EQ(backup_stamp(1741539871.0), "2025-03-09 18.04.31");
    EXPECT_EQ(backup_stamp(1741539871.99), "2025-03-09 18.04.31");
    EXPECT_EQ(backup_stamp(std::nan("")), "1970-01-01 01.00.00");
}

TEST(BackupStamp, UsesTheCurrentTimeForAMomentTheCalendarCannotShow) {
    InZone utc("UTC");
    // Stamps hold whole seconds, so the fallback is bracketed by two whole-second clock readings.
    // UTC has no skipped or repeated hours, so the stamp reads back as one definite moment.
    const std::time_t before = std::time(nullptr);
    const auto date = backup_date(backup_stamp(1e300) + ".json");
    ASSERT_TRUE(date.has_value());
    EXPECT_GE(*date, static_cast<double>(before));
    EXPECT_LE(*date, static_cast<double>(std::time(nullptr)));
}

struct DateCase {
    std::string name;
    std::optional<double> date;
};

class BackupDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(BackupDate, ReadsTheStampInLocalTime) {
    InZone berlin("Europe/Berlin");
    EXPECT_EQ(backup_date(GetParam().name), GetParam().date) << GetParam().name;
}

// 02:30 on 26 October occurs twice; the expected value is 00:30 UTC, the summer-time one, and the
// later one would be 3600 higher. One copy suffix or a missing extension is accepted, but after
// two suffixes the base is no longer a bare stamp. 30 February is rejected, not moved into March.
INSTANTIATE_TEST_SUITE_P(
    Berlin, BackupDate,
    ::testing::Values(DateCase{"2025-03-09 18.04.31.json", 1741539871.0},
                      DateCase{"2025-03-01 09.15.02 (2).json", 1740816902.0},
                      DateCase{"2025-03-01 09.15.02", 1740816902.0},
                      DateCase{"2025-10-26 02.30.00.json", 1761438600.0},  // the repeated hour: the earlier
                      DateCase{"2025-03-30 02.30.00.json", std::nullopt},  // the skipped hour
                      DateCase{"2025-03-01 09.15.02.JSON", std::nullopt},
                      DateCase{"2025-03-01 09.15.02 (2) (3).json", std::nullopt},
                      DateCase{"2025-02-30 09.15.02.json", std::nullopt}, DateCase{"Notes.json", std::nullopt},
                      DateCase{"report.json", std::nullopt}, DateCase{"2025-03-01 09.15.02x.json", std::nullopt},
                      DateCase{"2025-03-01T09.15.02.json", std::nullopt}, DateCase{"", std::nullopt}));

TEST(IsBackupStamp, ChecksTheLayoutOnly) {
    // This local time does not exist in Berlin and has no date there, yet its layout is valid.
    EXPECT_TRUE(is_backup_stamp("2025-03-30 02.30.00"));
    EXPECT_FALSE(is_backup_stamp("Notes"));
    EXPECT_FALSE(is_backup_stamp("2025-03-30 02.30.0"));
    EXPECT_FALSE(is_backup_stamp("25-03-30 02.30.00"));
}

}  // namespace
}  // namespace brindmoor::library
