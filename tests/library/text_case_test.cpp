#include "library/text_case.hpp"

#include <gtest/gtest.h>

#include <string>

namespace brindmoor::library {
namespace {

struct LowerCase {
    std::string input;
    std::string expected;
};

class LowerCaseFull : public ::testing::TestWithParam<LowerCase> {};

TEST_P(LowerCaseFull, MapsEveryCharacter) {
    EXPECT_EQ(lower_case_full(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LowerCaseFull,
    ::testing::Values(LowerCase{"", ""}, LowerCase{"Banana", "banana"}, LowerCase{"ÉCLAIR", "éclair"},
                      // Final sigma: at the end of a word, and not where a letter follows.
                      LowerCase{"ΟΔΟΣ", "οδος"}, LowerCase{"ΣΑ", "σα"}, LowerCase{"ΟΔΟΣ ΑΒ", "οδος αβ"},
                      // A mapping to two characters (I with dot above: i + combining dot).
                      LowerCase{"İ", "i\xCC\x87"},
                      // No locale: a Turkish dotless I is not produced for I.
                      LowerCase{"I", "i"}, LowerCase{"Tone 10", "tone 10"}));

struct Trim {
    std::string input;
    std::string expected;
};

class TrimWhiteSpace : public ::testing::TestWithParam<Trim> {};

TEST_P(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
    EXPECT_EQ(trim_white_space(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, TrimWhiteSpace,
                         ::testing::Values(Trim{"", ""}, Trim{"   ", ""}, Trim{" Rock ", "Rock"},
                                           Trim{"\t\n Rock", "Rock"}, Trim{"a b", "a b"},
                                           // No-break space and ideographic space are white space.
                                           Trim{"\xC2\xA0Rock\xE3\x80\x80", "Rock"},
                                           // A zero-width space is not.
                                           Trim{"\xE2\x80\x8BRock", "\xE2\x80\x8BRock"}));

}  // namespace
}  // namespace brindmoor::library
