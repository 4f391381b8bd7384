/*
 * Runs a table of small transfer documents through rebuild_library and checks the library that
 * comes back. Each case carries its categories, its tones and a check function. One test body
 * builds the document, hands it a fresh id counter and a fixed restore time, then calls the check.
 * Since the counter yields id-1, id-2 and so on, the expected ids also pin the order in which new
 * ids are drawn.
 */
#include "library/restore_rules.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library_fakes.hpp"

namespace brindmoor::library {
namespace {

// Far from the 2025 dates in the sample tones, so a time taken from the wrong source shows up as a
// wrong number.
constexpr double restore_time = 5000.0;

TransferCategory category(std::optional<std::string> id, std::string name, std::string icon = "icon",
                          std::string color = "red") {
    return TransferCategory{std::move(id), std::move(name), std::move(icon), std::move(color)};
}

TransferTone tone(std::optional<std::string> id, std::optional<std::string> category_name = std::nullopt) {
    TransferTone t;
    t.id = std::move(id);
    t.name = "Tone";
    // Differs on purpose from the Twin amp inside the payload, so a check can tell which of the
    // two the rebuilt tone took.
    t.amp_dsp_id = "EVH";
    t.created_at = "2025-03-09T17:04:31Z";
    t.updated_at = "2025-03-09T17:04:32Z";
    t.category_name = std::move(category_name);
    t.payload = testing::tone_with_amp("Twin");
    return t;
}

// The check indexes into the result, so cases whose list size is in question assert the size
// first. An ASSERT inside the lambda leaves just the lambda, which is enough because the test body
// does nothing after it.
struct RuleCase {
    std::string name;
    std::vector<TransferCategory> categories;
    std::vector<TransferTone> tones;
    std::function<void(const RestoredLibrary&)> check;
};

class RestoreRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RestoreRules, RebuildTheLibrary) {
    TransferDocument document;
    document.categories = GetParam().categories;
    document.tones = GetParam().tones;
    testing::CountingIds ids;
    GetParam().check(rebuild_library(document, ids, restore_time));
}

// GoogleTest needs these names to be unique and free of spaces and punctuation, so a new case must
// be named like an identifier.
std::string name_of(const ::testing::TestParamInfo<RuleCase>& info) {
    return info.param.name;
}

std::vector<RuleCase> rule_cases() {
    TransferTone cloud = tone("t");
    cloud.cloud_id = "  c9  ";
    cloud.cloud_updated_at = "2025-01-01T00:00:00Z";
    TransferTone blank_cloud = tone("t");
    blank_cloud.cloud_id = " ";
    blank_cloud.source_meta_id = "  s1 ";
    std::vector<TransferTone> ten_live(10, tone(std::nullopt, "Live"));
    return {
        {"CaseAndBlanksMergeIntoTheFirst",
         {category("c1", "Rock", "a", "red"), category("c2", " rock ", "b", "blue")},
         {tone("t1", "ROCK"), tone("t2", "  rock")},
         [](const RestoredLibrary& r) {
             ASSERT_EQ(r.categories.size(), 1u);
             // The first spelling, icon and color win: " rock " trims and lower-cases to the same
             // key as "Rock", so c2 is dropped. The creation time is the restore time, as the
             // transfer record has none.
             EXPECT_EQ(r.categories[0], (ToneCategory{"c1", "Rock", "a", "red", restore_time}));
             EXPECT_EQ(r.tones[0].category_id, "c1");
             EXPECT_EQ(r.tones[1].category_id, "c1");
         }},
        {"BlankNamesMakeNoCategory",
         {category("c1", " \t")},
         {tone("t1", "  ")},
         [](const RestoredLibrary& r) {
             EXPECT_TRUE(r.categories.empty());
             EXPECT_FALSE(r.tones[0].category_id);
         }},
        {"TenTonesShareOneNewCategory",
         {category("c1", "Rock")},
         ten_live,
         [](const RestoredLibrary& r) {
             ASSERT_EQ(r.categories.size(), 2u);
             EXPECT_EQ(r.categories[1].name, "Live");
             // A category known just by a tone's category name has no icon or color of its own, so
             // it gets the folder defaults.
             EXPECT_EQ(r.categories[1].icon_name, "folder.fill");
             EXPECT_EQ(r.categories[1].color_key, "gray");
             EXPECT_EQ(r.categories[1].created_at, restore_time);
             for (const UserTone& t : r.tones) EXPECT_EQ(t.category_id, r.categories[1].id);
         }},
        {"RepeatedIdsGetFreshOnes",
         {category("x", "A"), category("x", "B")},
         {tone("x"), tone("x"), tone(" x "), tone(" \u00a0"), tone(std::nullopt)},
         [](const RestoredLibrary& r) {
             EXPECT_EQ(r.categories[0].id, "x");
             // Categories draw their ids before tones do: the second "x" category takes id-1, so
             // the repeated tone "x" gets id-2.
             EXPECT_EQ(r.categories[1].id, "id-1");
             EXPECT_EQ(r.tones[0].id, "x");  // a tone may keep a category's id
             EXPECT_EQ(r.tones[1].id, "id-2");
             EXPECT_EQ(r.tones[2].id, " x ");  // spaces kept
             // A no-break space counts as blank, so this id is replaced just like the absent one
             // after it.
             EXPECT_EQ(r.tones[3].id, "id-3");
             EXPECT_EQ(r.tones[4].id, "id-4");
         }},
        {"CloudTonesGetTheRestoreTime",
         {},
         {cloud, blank_cloud},
         [](const RestoredLibrary& r) {
             EXPECT_EQ(r.tones[0].cloud_id, "c9");
             EXPECT_EQ(r.tones[0].cloud_updated_at, 1735689600.0);
             EXPECT_EQ(r.tones[0].last_toneharbor_action_at, restore_time);
             EXPECT_FALSE(r.tones[0].cloud_error);
             // A blank cloud id leaves the tone without any cloud data, and so without an action
             // time.
             EXPECT_FALSE(r.tones[1].cloud_id || r.tones[1].cloud_updated_at ||
                          r.tones[1].last_toneharbor_action_at);
             EXPECT_EQ(r.tones[1].source_meta_id, "s1");
         }},
        {"FieldsComeFromTheRecord",
         {},
         {tone("t")},
         [](const RestoredLibrary& r) {
             const UserTone& t = r.tones[0];
             EXPECT_EQ(t.amp_dsp_id, "EVH");  // not the payload's amp
             EXPECT_EQ(t.amp_category, "highGain");
             EXPECT_EQ(t.created_at, 1741539871.0);
             EXPECT_EQ(t.updated_at, 1741539872.0);
             EXPECT_EQ(t.source_meta_id, "");
             EXPECT_FALSE(t.is_favorited);
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Edges, RestoreRules, ::testing::ValuesIn(rule_cases()), name_of);

}  // namespace
}  // namespace brindmoor::library
