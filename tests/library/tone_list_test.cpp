/*
 * Checks that ToneList behaves as a value while its copies share the tones underneath. Copying a
 * list copies references, and an edit puts a changed copy of the tone in its slot, so other lists
 * keep what they had. The tests compare addresses to prove sharing and field values to prove
 * isolation.
 */
#include "library/tone_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brindmoor::library {
namespace {

UserTone named(std::string id, std::string name = "") {
    UserTone tone;
    tone.id = std::move(id);
    tone.name = std::move(name);
    return tone;
}

std::vector<std::string> ids_of(const ToneList& tones) {
    std::vector<std::string> ids;
    for (const UserTone& tone : tones) ids.push_back(tone.id);
    return ids;
}

TEST(ToneList, ACopyKeepsItsTonesWhenTheListChanges) {
    ToneList list{named("a", "A"), named("b", "B"), named("c", "C")};
    const ToneList copy = list;
    EXPECT_EQ(&copy[0], &list[0]) << "copying shares the tones";

    // The edit replaces slot 1 of this list alone; the copy still refers to the old "B".
    list.edit(1).name = "Changed";
    list.erase_if([](const UserTone& tone) { return tone.id == "a"; });
    list.push_back(named("d"));

    EXPECT_EQ(ids_of(copy), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(copy[1].name, "B");
    EXPECT_EQ(ids_of(list), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(list[0].name, "Changed");
    // After "a" is erased, "c" sits at index 1 here and still at index 2 in the copy, at the same
    // address.
    EXPECT_EQ(&list[1], &copy[2]) << "untouched tones stay shared";
}

TEST(ToneList, EditPutsACopyInPlaceEvenWhenNothingElseHoldsTheTone) {
    ToneList list{named("a")};
    // Refers to the tone that was in the slot, so the last check can read it after the edit and
    // see its name still empty.
    const ToneList::Shared before = list.shared()[0];
    list.edit(0).name = "x";
    EXPECT_NE(list.shared()[0], before);
    EXPECT_EQ(before->name, "");
}

// Each list builds its own tones, so equality here has to come from comparing fields and length.
TEST(ToneList, EqualByContentNotByReference) {
    const ToneList one{named("a", "A"), named("b")};
    const ToneList same_content{named("a", "A"), named("b")};
    const ToneList other_name{named("a", "Z"), named("b")};
    const ToneList shorter{named("a", "A")};
    EXPECT_EQ(one, same_content);
    EXPECT_NE(one, other_name);
    EXPECT_NE(one, shorter);
}

TEST(ToneList, EditEachChangesCopiesOfThePickedTonesOnly) {
    ToneList list{named("a"), named("b"), named("a")};
    const ToneList before = list;
    // The first function picks by reading, the second changes the copy. Slots 0 and 2 get new
    // tones, and slot 1 keeps its address.
    list.edit_each([](const UserTone& tone) { return tone.id == "a"; },
                   [](UserTone& tone) { tone.name = "x"; });
    EXPECT_EQ(list[0].name, "x");
    EXPECT_EQ(list[2].name, "x");
    EXPECT_EQ(&list[1], &before[1]) << "a tone not picked stays shared";
    EXPECT_EQ(before[0].name, "");
}

TEST(ToneList, EraseIfAnswersHowManyWent) {
    ToneList list{named("a"), named("b"), named("a")};
    EXPECT_EQ(list.erase_if([](const UserTone& tone) { return tone.id == "a"; }), 2u);
    EXPECT_EQ(ids_of(list), (std::vector<std::string>{"b"}));
}

}  // namespace
}  // namespace brindmoor::library
