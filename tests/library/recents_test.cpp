/*
 * Checks how recently played tones are recognised as the same and kept as a short list, newest
 * first. Each tone is reduced to a key, taken from its ids or, failing those, from its name and a
 * signature of its effect chain. Adding an entry uses that key to find a repeat, and updates the
 * list of tones and the list of keys in step.
 */
#include "library/recents.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace brindmoor::library {
namespace {

durud::DurudTonePayload crunch_chain() {
    durud::DurudTonePayload payload;
    // Index 1 is stored before index 0, so a signature listing 0 first shows that parameters are
    // sorted.
    payload.sigpath.push_back(durud::Effect{true, "bias.noisegate", {{1, 0.5f}, {0, 1.0f}}});
    // An effect that is off and has no parameters covers the other value of the active flag and an
    // empty parameter list.
    payload.sigpath.push_back(durud::Effect{false, "LA2AComp", {}});
    return payload;
}

RecentTone recent(std::string name, std::optional<std::string> cloud, std::optional<std::string> user,
                  std::string meta_id = "") {
    RecentTone tone{std::move(name), crunch_chain(), std::move(cloud), std::move(user)};
    tone.payload.meta.id = std::move(meta_id);
    return tone;
}

struct KeyCase {
    const char* what;
    RecentTone tone;
    std::string key;
};

class RecentKey : public ::testing::TestWithParam<KeyCase> {};

// The forms are tried in turn: a cloud id that is not empty, a user id that is present, a trimmed
// meta id that is not empty, and last the name with the chain's signature.
TEST_P(RecentKey, PicksTheFirstFormThatApplies) {
    EXPECT_EQ(recent_key(GetParam().tone), GetParam().key);
}

// In the last case the meta id is blank after trimming, so the chain is spelled out: 1 for active,
// the effect id, then its parameters as 0=1,1=0.5, a bar, and 0:LA2AComp: for the inactive effect.
// Note the difference between ids: an empty cloud id is passed over, but an empty user id still
// gives "local-".
INSTANTIATE_TEST_SUITE_P(
    Forms, RecentKey,
    ::testing::Values(
        KeyCase{"cloud id wins", recent("Crunch", "abc", "u1", "m"), "cloud-abc"},
        KeyCase{"empty cloud id gives way to the user id", recent("Crunch", "", "u1"), "local-u1"},
        KeyCase{"an empty user id still counts", recent("Crunch", std::nullopt, ""), "local-"},
        KeyCase{"a blank cloud id is not empty", recent("Crunch", "  ", "u1"), "cloud-  "},
        KeyCase{"trimmed meta id", recent("Crunch", std::nullopt, std::nullopt, " X "), "payload-X"},
        KeyCase{"signature of the chain", recent("Crunch", std::nullopt, std::nullopt, "  "),
                "payload-Crunch-1:bias.noisegate:0=1,1=0.5|0:LA2AComp:"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(RecentSignature, EmptyChainGivesEmptySignature) {
    EXPECT_EQ(recent_signature({}), "");
}

struct ValueCase {
    float value;
    std::string text;
};

class RecentValueText : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RecentValueText, WritesWholeValuesAsIntegers) {
    EXPECT_EQ(recent_value_text(GetParam().value), GetParam().text);
}

// Whole values lose their fraction, and minus zero becomes plain 0. Values beyond the 64-bit
// integer range, such as 1e20, stop at its limits, so different huge values can share a text.
// Small fractions are written out without an exponent, and NaN and the infinities have texts of
// their own.
INSTANTIATE_TEST_SUITE_P(
    Values, RecentValueText,
    ::testing::Values(ValueCase{0.5f, "0.5"}, ValueCase{1.0f, "1"}, ValueCase{-2.0f, "-2"},
                      ValueCase{0.1f, "0.1"}, ValueCase{-0.0f, "0"}, ValueCase{-0.25f, "-0.25"},
                      ValueCase{1e-7f, "0.0000001"}, ValueCase{1e20f, "9223372036854775807"},
                      ValueCase{-1e20f, "-9223372036854775808"}, ValueCase{16777216.0f, "16777216"},
                      ValueCase{std::numeric_limits<float>::quiet_NaN(), "NaN"},
                      ValueCase{std::numeric_limits<float>::infinity(), "inf"},
                      ValueCase{-std::numeric_limits<float>::infinity(), "-inf"}));

TEST(AddRecentEntry, MovesARepeatToTheFrontWithItsLatestName) {
    std::vector<RecentTone> recents;
    std::vector<std::string> keys;
    add_recent_entry(recents, keys, recent("First", std::nullopt, "t1"));
    add_recent_entry(recents, keys, recent("Other", std::nullopt, "t2"));
    // The same user id as the first entry but another name: the key local-t1 matches, so the entry
    // moves to the front and takes the new name.
    add_recent_entry(recents, keys, recent("Renamed", std::nullopt, "t1"));
    ASSERT_EQ(recents.size(), 2u);
    EXPECT_EQ(recents[0].name, "Renamed");
    EXPECT_EQ(keys, (std::vector<std::string>{"local-t1", "local-t2"}));
}

TEST(AddRecentEntry, KeepsTheFiftyNewest) {
    std::vector<RecentTone> recents;
    std::vector<std::string> keys;
    // 51 distinct tones, one more than the list holds, so exactly the oldest, local-0, must drop
    // out.
    for (int i = 0; i < 51; ++i)
        add_recent_entry(recents, keys, recent("T", std::nullopt, std::to_string(i)));
    ASSERT_EQ(recents.size(), 50u);
    ASSERT_EQ(keys.size(), 50u);
    EXPECT_EQ(keys.front(), "local-50");
    EXPECT_EQ(keys.back(), "local-1");  // the first played is gone

    // Playing the oldest again moves it to the front and drops nothing.
    add_recent_entry(recents, keys, recent("T", std::nullopt, "1"));
    EXPECT_EQ(recents.size(), 50u);
    EXPECT_EQ(keys.front(), "local-1");
    // With local-1 moved from the back to the front, its former neighbour local-2 is now the
    // oldest.
    EXPECT_EQ(keys.back(), "local-2");
}

TEST(AddRecentEntry, SameParametersInAnotherOrderAreTheSameTone) {
    std::vector<RecentTone> recents;
    std::vector<std::string> keys;
    // Without any ids the key comes from the name and the chain, so the parameters decide whether
    // two tones match.
    RecentTone first = recent("Crunch", std::nullopt, std::nullopt);
    RecentTone reordered = first;
    std::swap(reordered.payload.sigpath[0].params[0], reordered.payload.sigpath[0].params[1]);
    RecentTone other_value = first;
    // Changes the parameter with index 1 from 0.5 to 0.25, which alters the signature and so makes
    // a second entry.
    other_value.payload.sigpath[0].params[0].value = 0.25f;
    add_recent_entry(recents, keys, first);
    add_recent_entry(recents, keys, reordered);
    EXPECT_EQ(recents.size(), 1u);
    add_recent_entry(recents, keys, other_value);
    EXPECT_EQ(recents.size(), 2u);
}

}  // namespace
}  // namespace brindmoor::library
