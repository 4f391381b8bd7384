/*
 * Pins the exact JSON text of the library's records, including key order, number format and the
 * use of null, along with the texts accepted for a sort. The writers append to a string they are
 * given, so two small helpers collect their output for comparison. One test drives a real
 * controller through a chain of changes and checks that writing a status with a tone text cache
 * gives the same text as writing it without.
 */
#include "library/library_records.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library_controller_fixture.hpp"

namespace brindmoor::library {
namespace {

// Write can be any callable taking the record and the output string, so one helper serves all the
// record writers. The string starts empty, so the result is that writer's text alone.
template <class Record, class Write>
std::string text_of(const Record& record, Write write) {
    std::string out;
    write(record, out);
    return out;
}

std::string status_text(const LibraryStatus& status) {
    std::string out;
    library_status_json(status, out);
    return out;
}

// Lists with nothing in them are written as [] and absent texts as null; no key is left out.
TEST(LibraryStatusJson, EmptyLibrary) {
    EXPECT_EQ(
        status_text(LibraryStatus{}),
        R"({"tones":[],"categories":[],"recents":[],"sort":"lastUpdated","lastError":null,"notice":null})");
}

TEST(LibraryStatusJson, CarriesSortLastErrorAndNotice) {
    LibraryStatus status;
    // A sort other than the default shows that the text follows the field, and the quotes in the
    // error show that texts are escaped.
    status.sort = LibrarySort::dateAdded;
    status.last_error = "Disk \"full\"";
    status.notice = "Moved.";
    EXPECT_EQ(status_text(status),
              R"({"tones":[],"categories":[],"recents":[],"sort":"dateAdded","lastError":"Disk \"full\"",)"
              R"("notice":"Moved."})");
}

using LibraryStatusTextCache = testing::LibraryControllerTest;

// Each text written with the cache is the plain writer's, whatever changed in between.
TEST_F(LibraryStatusTextCache, EveryStatusTextIsThePlainOneAcrossChanges) {
    // The steps below find tones by id, since names change on the way. The tone behind first is
    // deleted in the fifth step, so later steps use only second.
    const std::string first = saved("Crunch").id;
    const std::string second = saved("Lead").id;
    saved("Clean");
    // The steps run in this order on one library, each starting from what the one before left.
    // Moving one can break those after it, for example duplicating second once all tones are gone.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"nothing changed", [] {}},
        {"one tone renamed", [&] { ASSERT_TRUE(controller->rename_tone(second, "Solo")); }},
        {"a tone favourited", [&] { ASSERT_TRUE(controller->set_favorited(std::vector{first}, true)); }},
        {"the order changed", [&] { ASSERT_TRUE(controller->set_sort(LibrarySort::name)); }},
        {"a tone deleted", [&] { ASSERT_TRUE(controller->delete_tones(std::vector{first})); }},
        {"a tone added", [&] { saved("Ambient"); }},
        {"a tone duplicated", [&] { ASSERT_TRUE(controller->duplicate_tones(std::vector{second})); }},
        {"every tone deleted",
         [&] {
             // The ids are collected before the delete call, which publishes a new status.
             std::vector<std::string> ids;
             for (const UserTone& tone : status()->tones) ids.push_back(tone.id);
             ASSERT_TRUE(controller->delete_tones(ids));
         }},
        {"tones again", [&] { saved("Crunch"); }},
    };
    // One cache lives through all the steps. A text kept for a tone that was since renamed,
    // favourited or deleted would then show up as a difference from the plain text.
    ToneTextCache cache;
    const auto cached_text = [&] {
        std::string out;
        library_status_json(*status(), out, cache);
        return out;
    };
    // This first call fills the cache, so the "nothing changed" step that follows writes the same
    // status from a filled one.
    ASSERT_EQ(cached_text(), status_text(*status())) << "an empty cache";
    for (const auto& [what, change] : changes) {
        // The change runs before either text is made, so both describe the same status.
        change();
        EXPECT_EQ(cached_text(), status_text(*status())) << what;
    }
}

TEST(SerializeUserTone, WritesEveryKeyWithNullsForAbsentValues) {
    UserTone tone;
    tone.id = "t1";
    tone.name = "Lead";
    tone.created_at = 12;
    // Exactly representable as a double, so the text shows the fraction intact and without an
    // exponent. The whole number 12 above must still be written with a fraction, as 12.0.
    tone.updated_at = 1765870000.25;
    tone.payload.bpm = 120.0f;
    // A negative index is written as it stands, neither dropped nor corrected.
    tone.payload.sigpath.push_back(durud::Effect{true, "Twin", {{-1, 0.5f}}});
    tone.amp_category = "clean";
    // An empty text that is present is written as "", unlike an absent optional such as cloudId,
    // which becomes null.
    tone.amp_dsp_id = "";
    EXPECT_EQ(
        text_of(tone, serialize_user_tone),
        R"({"id":"t1","name":"Lead","createdAt":12.0,"updatedAt":1765870000.25,)"
        R"("payload":{"bpm":120.0,"loudness":null,"extraGain":null,"sigpath":[{"active":true,"dspId":"Twin",)"
        R"("params":[{"index":-1,"value":0.5}]}],"meta":{"name":"","icon":"","description":"","version":"",)"
        R"("id":""}},"ampCategory":"clean","ampDspId":"","isFavorited":false,"sourceMetaId":"",)"
        R"("cloudId":null,"cloudUpdatedAt":null,"lastToneharborActionAt":null,"cloudError":null,)"
        R"("categoryId":null})");
}

// Only the end of the text is compared, because the keys before it are covered by the test above.
// The closing brace in the pattern fixes categoryId as the last key.
TEST(SerializeUserTone, WritesPresentCloudFields) {
    UserTone tone;
    tone.cloud_id = "c";
    tone.cloud_updated_at = 5;
    tone.last_toneharbor_action_at = 6.5;
    tone.cloud_error = "gone";
    tone.category_id = "cat";
    const std::string text = text_of(tone, serialize_user_tone);
    EXPECT_NE(
        text.find(R"("cloudId":"c","cloudUpdatedAt":5.0,"lastToneharborActionAt":6.5,"cloudError":"gone",)"
                  R"("categoryId":"cat"})"),
        std::string::npos)
        << text;
}

TEST(SerializeUserTones, IsAnArrayInListOrder) {
    std::vector<UserTone> tones(2);
    tones[0].id = "a";
    tones[1].id = "b";
    const std::string text = text_of(std::span<const UserTone>(tones), serialize_user_tones);
    // The first nine characters run up to and including the id's letter a, which shows that the
    // array opens directly with the first tone.
    EXPECT_EQ(text.substr(0, 9), R"([{"id":"a)");
    // Matching the brace, the comma and the next opening brace together checks the separator as
    // well as the order.
    EXPECT_NE(text.find(R"(},{"id":"b")"), std::string::npos);
    EXPECT_EQ(text_of(std::span<const UserTone>(), serialize_user_tones), "[]");
}

TEST(SerializeToneCategory, KeysInOrder) {
    EXPECT_EQ(text_of(ToneCategory{"c1", "Rock", "guitars.fill", "red", 0.5}, serialize_tone_category),
              R"({"id":"c1","name":"Rock","iconName":"guitars.fill","colorKey":"red","createdAt":0.5})");
}

TEST(SerializeRecentTone, KeysInOrder) {
    RecentTone tone{"Played", {}, std::nullopt, "u1"};
    EXPECT_EQ(text_of(tone, serialize_recent_tone),
              R"({"name":"Played","payload":{"bpm":null,"loudness":null,"extraGain":null,"sigpath":[],)"
              R"("meta":{"name":"","icon":"","description":"","version":"","id":""}},"cloudToneId":null,)"
              R"("userToneId":"u1"})");
}

// Null appears on two levels: no backup at all gives null for the whole record, while a backup
// without a date keeps its object and has null only for the date.
TEST(SerializeBackupInfo, EntryOrNull) {
    EXPECT_EQ(text_of(std::optional<BackupInfo>(), serialize_backup_info), "null");
    EXPECT_EQ(
        text_of(std::optional<BackupInfo>(BackupInfo{"/b/x.json", "x", 1700000000.0}), serialize_backup_info),
        R"({"path":"/b/x.json","name":"x","date":1700000000.0})");
    EXPECT_EQ(
        text_of(std::optional<BackupInfo>(BackupInfo{"/b/y.json", "y", std::nullopt}), serialize_backup_info),
        R"({"path":"/b/y.json","name":"y","date":null})");
}

// An empty sort means that the text must be refused.
struct SortCase {
    std::string text;
    std::optional<LibrarySort> sort;
};

class ParseLibrarySort : public ::testing::TestWithParam<SortCase> {};

TEST_P(ParseLibrarySort, AcceptsTheThreeTextsExactly) {
    auto parsed = parse_library_sort(GetParam().text);
    if (GetParam().sort) {
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, *GetParam().sort);
        // Writing the parsed value must give back the same text, so both directions have to change
        // together when a sort is added.
        EXPECT_EQ(library_sort_text(*parsed), GetParam().text);
    } else {
        ASSERT_FALSE(parsed.has_value());
        // The refused text is quoted unchanged inside the message, even when it is empty or starts
        // with a space.
        EXPECT_EQ(parsed.error(), "unknown variant `" + GetParam().text +
                                      "`, expected one of `lastUpdated`, `dateAdded`, `name`");
    }
}

// "Name" and " name" are refused, so parsing neither folds case nor trims spaces.
INSTANTIATE_TEST_SUITE_P(Texts, ParseLibrarySort,
                         ::testing::Values(SortCase{"lastUpdated", LibrarySort::lastUpdated},
                                           SortCase{"dateAdded", LibrarySort::dateAdded},
                                           SortCase{"name", LibrarySort::name},
                                           SortCase{"Name", std::nullopt}, SortCase{" name", std::nullopt},
                                           SortCase{"", std::nullopt}));

}  // namespace
}  // namespace brindmoor::library
