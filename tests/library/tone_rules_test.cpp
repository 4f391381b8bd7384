/*
 * Checks the rules behind saving a tone: finding the amp and its category, filling a new tone,
 * collecting known ids and finding or creating a category by name. The category tests share a
 * fixture that holds an id counter and a category list. As GoogleTest builds it afresh for each
 * test, new ids start again at id-1. Category lookup tries the existing list first, then the
 * default templates, and last makes a plain folder.
 */
#include "library/tone_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/category_rules.hpp"
#include "library_fakes.hpp"

namespace brindmoor::library {
namespace {

using testing::CountingIds;

struct AmpCase {
    std::string dsp_id;
    // Empty when the id is no known amp; the callers choose the fallback.
    std::optional<std::string_view> category;
};

class AmpCategoryOf : public ::testing::TestWithParam<AmpCase> {};

TEST_P(AmpCategoryOf, MatchesTheWholeTextExactly) {
    EXPECT_EQ(amp_category_of(GetParam().dsp_id), GetParam().category);
}

// Lookup is exact, so "twin" and " Twin" find nothing although "Twin" does. "Bass" is refused too:
// it names a default category, not an amp, while "Acoustic" happens to be both.
INSTANTIATE_TEST_SUITE_P(Models, AmpCategoryOf,
                         ::testing::Values(AmpCase{"Twin", "clean"}, AmpCase{"TwoStoneSP50", "clean"},
                                           AmpCase{"AC Boost", "crunch"},
                                           AmpCase{"OverDrivenLuxVerb", "crunch"},
                                           AmpCase{"AmericanHighGain", "highGain"},
                                           AmpCase{"6505Plus", "highGain"}, AmpCase{"Acoustic", "acoustic"},
                                           AmpCase{"FatAcousticV2", "acoustic"}, AmpCase{"Hammer500", "bass"},
                                           AmpCase{"twin", std::nullopt}, AmpCase{" Twin", std::nullopt},
                                           AmpCase{"Twin ", std::nullopt}, AmpCase{"Bass", std::nullopt},
                                           AmpCase{"", std::nullopt}));

TEST(NewUserTone, TakesTheAmpCategoryOrClean) {
    const auto rock = new_user_tone("i", "n", testing::tone_with_amp("Plexi"), "Plexi", "src", 12.5);
    EXPECT_EQ(rock.amp_category, "crunch");
    EXPECT_EQ(rock.created_at, 12.5);
    EXPECT_EQ(rock.updated_at, 12.5);
    EXPECT_EQ(rock.source_meta_id, "src");
    EXPECT_FALSE(rock.is_favorited);
    EXPECT_FALSE(rock.cloud_id || rock.cloud_updated_at || rock.last_toneharbor_action_at ||
                 rock.cloud_error || rock.category_id);
    // "twin" in lower case is not a known amp id, so the new tone gets the fallback category.
    EXPECT_EQ(new_user_tone("i", "n", {}, "twin", "", 1).amp_category, "clean");
}

TEST(AmpDspIdOf, IsTheFourthSlotOrEmpty) {
    EXPECT_EQ(amp_dsp_id_of(testing::tone_with_amp("EVH")), "EVH");
    durud::DurudTonePayload short_chain;
    // Three slots have indexes 0 to 2, so the amp's place at index 3 does not exist and the answer
    // is empty text, not an access past the end.
    short_chain.sigpath.resize(3);
    EXPECT_EQ(amp_dsp_id_of(short_chain), "");
}

TEST(IdSets, HoldTrimmedNonEmptyIds) {
    // Each set should keep one of the four records: blank and unset ids add nothing, and the kept
    // ones lose their surrounding space or tab.
    std::vector<UserTone> records(4);
    records[0].cloud_id = " c1 ";
    records[1].cloud_id = "  ";
    records[2].payload.meta.id = "\tm1";
    records[3].payload.meta.id = " ";
    ToneList tones;
    for (const UserTone& record : records) tones.push_back(record);
    EXPECT_EQ(cloud_id_set(tones), (std::unordered_set<std::string>{"c1"}));
    EXPECT_EQ(meta_id_set(tones), (std::unordered_set<std::string>{"m1"}));
}

class EnsureCategoryNamed : public ::testing::Test {
  protected:
    std::optional<std::string> ensure(std::string_view name) {
        // The fixed 77.0 is the creation time expected on each category made here; an existing
        // category keeps its own.
        return ensure_category_named(ids, categories, name, 77.0);
    }

    CountingIds ids;
    std::vector<ToneCategory> categories;
};

TEST_F(EnsureCategoryNamed, BlankNameGivesNoneAndAddsNothing) {
    EXPECT_EQ(ensure(" \t "), std::nullopt);
    EXPECT_TRUE(categories.empty());
}

TEST_F(EnsureCategoryNamed, DefaultNameInAnyAsciiCaseCreatesTheDefault) {
    EXPECT_EQ(ensure("pop"), "id-1");
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0], (ToneCategory{"id-1", "Pop", "sparkles", "pink", 77.0}));
    // The second call draws id-2, as "rock" matches no category yet. The stored name is the
    // template's "Rock", not the text asked for.
    EXPECT_EQ(ensure(" rOcK "), "id-2");
    EXPECT_EQ(categories[1], (ToneCategory{"id-2", "Rock", "guitars.fill", "red", 77.0}));
}

TEST_F(EnsureCategoryNamed, OtherNamesAreTrimmedIntoAFolder) {
    EXPECT_EQ(ensure("  Shoegaze "), "id-1");
    EXPECT_EQ(categories[0], (ToneCategory{"id-1", "Shoegaze", "folder.fill", "gray", 77.0}));
}

TEST_F(EnsureCategoryNamed, ReusesAnExistingCategoryByLowerCasedName) {
    categories.push_back(ToneCategory{"pop-id", "POP", "x", "y", 1});
    EXPECT_EQ(ensure(" pop "), "pop-id");
    EXPECT_EQ(categories.size(), 1u);
    // Finding a match must not use up an id. The existing category also wins over the Pop
    // template, so no second one appears.
    EXPECT_EQ(ids.drawn(), 0u);
}

TEST_F(EnsureCategoryNamed, StoredNamesAreNotTrimmed) {
    categories.push_back(ToneCategory{"old", " Rock ", "x", "y", 1});
    // Only the requested name is trimmed. The stored " Rock " keeps its spaces in the comparison
    // and so differs from "rock", which leads to a second category.
    EXPECT_EQ(ensure("Rock"), "id-1");
    EXPECT_EQ(categories.size(), 2u);
}

// Two kinds of case matching meet here: existing categories are compared with full Unicode
// lower-casing, default names with ASCII case alone.
TEST_F(EnsureCategoryNamed, NonAsciiCaseMatchesCategoriesButNotDefaults) {
    categories.push_back(ToneCategory{"e", "ÉTÉ", "x", "y", 1});
    EXPECT_EQ(ensure("été"), "e");
    // À is not ASCII, so ÀCOUSTIC is no default name: it becomes a folder of its own,
    // which its lower-case spelling then finds.
    EXPECT_EQ(ensure("ÀCOUSTIC"), "id-1");
    EXPECT_EQ(categories.back().icon_name, "folder.fill");
    EXPECT_EQ(ensure("àcoustic"), "id-1");
}

// The order is part of the contract, so index 5 below is Bass and index 6 is Acoustic.
TEST(DefaultCategories, AreTheSevenTemplatesInOrder) {
    std::vector<std::string> names;
    for (const auto& t : default_categories()) names.push_back(std::string(t.name));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Pop", "Blues", "Rock", "Metal", "Alternative", "Bass", "Acoustic"}));
    EXPECT_EQ(default_categories()[5].icon_name, "speaker.wave.3.fill");
    EXPECT_EQ(default_categories()[5].color_key, "teal");
    EXPECT_EQ(default_categories()[6].color_key, "orange");
}

}  // namespace
}  // namespace brindmoor::library
