/*
 * Checks the orders in which tones, categories and parameters are presented, and the two text
 * helpers for joining and for sorting references. Input is deliberately stored out of order and
 * contains ties, so each test shows both the sort key and that equal entries keep their storage
 * order. Small builders make tones with just the fields a sort looks at, and the results are
 * reduced to names or ids for comparison.
 */
#include "library/orderings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brindmoor::library {
namespace {

// The times default to zero, so tests that sort by name can leave them out.
UserTone tone(std::string id, std::string name, double created = 0.0, double updated = 0.0) {
    UserTone t;
    t.id = std::move(id);
    t.name = std::move(name);
    t.created_at = created;
    t.updated_at = updated;
    return t;
}

std::vector<std::string> names_of(const ToneList& tones) {
    std::vector<std::string> names;
    for (const auto& t : tones) names.push_back(t.name);
    return names;
}

std::vector<std::string> ids_of(const ToneList& tones) {
    std::vector<std::string> ids;
    for (const auto& t : tones) ids.push_back(t.id);
    return ids;
}

// The same names twice: in storage order, then in the order expected after sorting.
struct NameOrder {
    std::vector<std::string> stored;
    std::vector<std::string> published;
};

class ToneNameOrder : public ::testing::TestWithParam<NameOrder> {};

TEST_P(ToneNameOrder, ComparesLowerCasedBytes) {
    ToneList tones;
    for (const auto& name : GetParam().stored) tones.push_back(tone("", name));
    EXPECT_EQ(names_of(sorted_tones(tones, LibrarySort::name)), GetParam().published);
}

// Digits compare as characters, so "Tone 10" precedes "Tone 2" because 1 is less than 2. There is
// no locale order: é starts with a byte above every ASCII letter and lands after z. A leading
// space counts and sorts before letters, and "Ab" comes first because its key ab is a prefix of
// abc.
INSTANTIATE_TEST_SUITE_P(Names, ToneNameOrder,
                         ::testing::Values(NameOrder{{"cherry", "Banana", "apple"},
                                                     {"apple", "Banana", "cherry"}},
                                           NameOrder{{"Tone 2", "Tone 10"}, {"Tone 10", "Tone 2"}},
                                           NameOrder{{"éclair", "zebra"}, {"zebra", "éclair"}},
                                           NameOrder{{"Élan", "Zebra"}, {"Zebra", "Élan"}},
                                           NameOrder{{"abc", "Ab"}, {"Ab", "abc"}},
                                           NameOrder{{"apple", " zebra"}, {" zebra", "apple"}},
                                           // Equal after lower-casing: storage order stays.
                                           NameOrder{{"rock", "Rock", "ROCK"}, {"rock", "Rock", "ROCK"}},
                                           // ΑΣ ends in a final sigma (ς), so its key is a prefix of ας0;
                                           // with a plain σ it would sort after.
                                           NameOrder{{"ας0", "ΑΣ"}, {"ΑΣ", "ας0"}}));

TEST(ToneOrder, NewestChangeFirstWithTiesInStorageOrder) {
    // By update time, b and d share 7 and a and c share 5, giving b, d, a, c. Sorting by the
    // creation times 1 to 4 would give d, c, b, a, so a mix-up of the two fields is caught.
    const ToneList tones{tone("a", "", 1, 5), tone("b", "", 2, 7), tone("c", "", 3, 5), tone("d", "", 4, 7)};
    EXPECT_EQ(ids_of(sorted_tones(tones, LibrarySort::lastUpdated)),
              (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST(ToneOrder, NewestAddedFirstWithTiesInStorageOrder) {
    // Here the creation times 3, 3, 1, 1 decide; the update times would give a, c, b, d instead.
    const ToneList tones{tone("a", "", 1, 9), tone("b", "", 3, 1), tone("c", "", 1, 8), tone("d", "", 3, 0)};
    EXPECT_EQ(ids_of(sorted_tones(tones, LibrarySort::dateAdded)),
              (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST(CategoryOrder, ByLowerCasedNameWhateverTheCase) {
    std::vector<ToneCategory> categories;
    for (const char* name : {"Pop", "Blues", "Rock", "Metal", "Alternative", "Bass", "Acoustic"}) {
        categories.push_back(ToneCategory{name, name, "", "", 0});
    }
    std::vector<std::string> names;
    for (const auto& c : sorted_categories(categories)) names.push_back(c.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Acoustic", "Alternative", "Bass", "Blues", "Metal", "Pop", "Rock"}));
}

TEST(ParamOrder, ByIndexWithEqualIndexesInStoredOrder) {
    // The index -1 sorts first like any smaller number. The two entries with index 0 hold 0.0 and
    // 0.5, and must come out in that order.
    const std::vector<durud::Param> params{{2, 0.2f}, {0, 0.0f}, {-1, 9.0f}, {1, 0.1f}, {0, 0.5f}};
    std::vector<float> values;
    // The result points into params rather than holding copies, so params has to outlive it.
    for (const durud::Param* p : sort_params_by_index(params)) values.push_back(p->value);
    EXPECT_EQ(values, (std::vector<float>{9.0f, 0.0f, 0.5f, 0.1f, 0.2f}));
}

TEST(JoinWith, PutsTheSeparatorOnlyBetweenTexts) {
    EXPECT_EQ(join_with(std::vector<std::string>{}, ','), "");
    EXPECT_EQ(join_with(std::vector<std::string>{"one"}, ','), "one");
    // An empty text keeps its place, which is why two separators stand side by side.
    EXPECT_EQ(join_with(std::vector<std::string>{"a", "", "c"}, '|'), "a||c");
}

TEST(SortRefsByTextKey, ComparesBytesShorterFirstAndIsStable) {
    // The second field numbers the records by position, so that the two with the id "a" can be
    // told apart afterwards.
    const std::vector<ToneCategory> records{{"b", "1", "", "", 0},
                                            {"Zeta", "2", "", "", 0},
                                            {"a", "3", "", "", 0},
                                            {"ab", "4", "", "", 0},
                                            {"a", "5", "", "", 0}};
    std::vector<const ToneCategory*> refs;
    // The records are complete before their addresses are taken; growing the vector later could
    // move them and leave the pointers dangling.
    for (const auto& r : records) refs.push_back(&r);
    // The explicit return type makes the key a reference to the record's own id; without it the
    // lambda would return a copy.
    sort_refs_by_text_key(refs, [](const ToneCategory& c) -> const std::string& { return c.id; });
    std::vector<std::string> order;
    for (const auto* r : refs) order.push_back(r->name);
    // Case is not folded here: Z has a lower byte value than a, so "Zeta" leads. Next come the two
    // "a" records, 3 before 5, then the longer "ab", then "b".
    EXPECT_EQ(order, (std::vector<std::string>{"2", "3", "5", "4", "1"}));
}

}  // namespace
}  // namespace brindmoor::library
