/*
 * Checks the lenient tone parser, which picks effect names out of raw payload bytes and builds a
 * preset from the ones it can match to a catalogue row. The helpers put a payload together from a
 * marker byte, the name's text and a state byte, followed by parameter entries where a test needs
 * them. Results are then read by slot number, because a matched model lands in the slot of its
 * kind and slots without a match hold a placeholder.
 */
#include "durud/protocol/tone_parser.hpp"

#include <gtest/gtest.h>

#include "../codec/hex.hpp"
#include "../codec/printers.hpp"

namespace brindmoor::durud {
namespace {

using ::brindmoor::durud::PrintTo;

using testing::ascii;
using testing::concat;
using testing::hex;

// The marker is 0xA0 plus the text length, so "Overdrive" with its nine characters gives 0xA9.
// State 0xC3 reads back as on and 0xC2 as off.
Bytes named(std::string_view run, std::uint8_t state = 0xC3) {
    return concat({Bytes{static_cast<std::uint8_t>(0xA0 + run.size())}, ascii(run), Bytes{state}});
}

// Runs the parser over the given body (behind nothing) with a trailing checksum byte.
std::optional<AmpPreset> parse(const Bytes& body) {
    // The extra 00 matters: the parser does not take the last byte as part of a parameter, so
    // without it an entry at the end of the body would be lost. The final 0 is the offset where
    // the scan starts.
    return parse_tone_lenient("N", concat({body, hex("00")}), 0);
}

struct MatchCase {
    // Becomes the suffix of the test's name, so it must be unique and hold just letters, digits
    // and underscores.
    const char* name;
    std::string run;
    std::optional<std::string> dsp_id;  // none: not matched
};

class RunMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(RunMatching, FindsTheCatalogueRow) {
    const MatchCase& c = GetParam();
    const auto preset = parse(named(c.run));
    if (!c.dsp_id) {
        EXPECT_FALSE(preset.has_value());
        return;
    }
    ASSERT_TRUE(preset.has_value());
    // Searches all the slots, because the slot depends on the kind of model and the table mixes
    // kinds.
    bool found = false;
    for (const auto& effect : preset->effects) {
        if (effect.dspId == *c.dsp_id) {
            found = true;
            // The text from the payload is kept beside the catalogue id: "DelayMW" gives dspId
            // "DelayMultiHead" but found_name "DelayMW".
            EXPECT_EQ(effect.found_name, c.run);
            EXPECT_TRUE(effect.active);
        }
    }
    EXPECT_TRUE(found);
}

// A three-letter run has to match a row exactly, so "EVH" is found and "BE1" is not. A longer
// prefix counts if it fits a single row, which "Overdr" does and "Acoust" does not. "zzDrivenJM45"
// matches through its last ten characters, which also end "OverDrivenJM45".
INSTANTIATE_TEST_SUITE_P(Rules, RunMatching,
                         ::testing::Values(MatchCase{"exact", "Overdrive", "Overdrive"},
                                           MatchCase{"alias_delay_mw", "DelayMW", "DelayMultiHead"},
                                           MatchCase{"alias_reverb", "bias.reve", "bias.reverb"},
                                           MatchCase{"three_exact", "EVH", "EVH"},
                                           MatchCase{"three_prefix", "BE1", std::nullopt},
                                           MatchCase{"ambiguous_prefix", "Acoust", std::nullopt},
                                           MatchCase{"unique_prefix", "Overdr", "Overdrive"},
                                           MatchCase{"after_dot", "foo.Overdrive", "Overdrive"},
                                           MatchCase{"after_dot_twin", "X.Twin", "Twin"},
                                           MatchCase{"after_dot_short", "X.Fuz", std::nullopt},
                                           MatchCase{"tail", "zzDrivenJM45", "OverDrivenJM45"},
                                           MatchCase{"too_short", "ab", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LenientParser, ReadsParametersUpToTheNextMarker) {
    // An entry is an index, then 91 CA, then a big-endian float: 04 91 CA 3E 80 00 00 sets value 4
    // to 0.25.
    const Bytes body = concat({named("Twin"), hex("11 00 91 CA 3F 00 00 00 04 91 CA 3E 80 00 00"),
                               hex("09 91 CA 3F 00 00 00") /* index beyond 5 params: skipped byte by byte */,
                               named("bias.reverb", 0xC2), hex("06 91 CA 3F 80 00 00 06 91 CA 3E 80 00 00")});
    const auto preset = parse(body);
    ASSERT_TRUE(preset.has_value());
    ASSERT_EQ(preset->effects.size(), 7u);
    EXPECT_EQ(preset->effects[3], (AmpEffect{"Twin", {0.5f, 0.5f, 0.5f, 0.5f, 0.25f}, "Twin", true}));
    EXPECT_EQ(preset->effects[6].dspId, "bias.reverb");
    EXPECT_FALSE(preset->effects[6].active);
    EXPECT_EQ(preset->effects[6].values[6], 1.0f) << "the first accepted entry wins";
}

TEST(LenientParser, NeverReadsTheLastByteAsAParameter) {
    // The entry's last float byte is the payload's final byte: the region stops before it.
    const Bytes payload = concat({named("Booster"), hex("00 91 CA 3F 00 00 00")});
    const auto preset = parse_tone_lenient("N", payload, 0);
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->effects[2].values, std::vector<float>{0.5f});
    EXPECT_EQ(preset->effects[2].values[0], 0.5f);
    // Here the added checksum byte follows the float, so all four of its bytes are read and 0.25
    // replaces the default 0.5.
    const auto whole = parse(concat({named("Booster"), hex("00 91 CA 3E 80 00 00")}));
    EXPECT_EQ(whole->effects[2].values, std::vector<float>{0.25f});
}

TEST(LenientParser, PlacesTheFirstModelOfEachKind) {
    // Overdrive and Fuzz compete for slot 2; the earlier one keeps it and Fuzz is dropped.
    const auto preset = parse(concat({named("Overdrive"), named("Fuzz", 0xC2), named("Twin")}));
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->effects[2].dspId, "Overdrive");
    EXPECT_EQ(preset->effects[3].dspId, "Twin");
    EXPECT_EQ(preset->effects[0], (AmpEffect{"_missing.noisegate", {}, std::nullopt, false}));
    EXPECT_EQ(preset->name, "N");
}

TEST(LenientParser, MarkerFormsAndStateBytes) {
    // 0xD9 starts its text two bytes later; its declared length is ignored; without a state byte
    // the effect counts as on.
    const auto preset = parse(concat({hex("D9 00"), ascii("Phaser"), hex("05")}));
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->effects[4].dspId, "Phaser");
    EXPECT_TRUE(preset->effects[4].active);
    // 0xA5 declares five characters but "Phaser" has six, and the whole word is still matched: the
    // text itself sets the length of the run.
    const auto at_end = parse_tone_lenient("N", concat({hex("A5"), ascii("Phaser")}), 0);
    ASSERT_TRUE(at_end.has_value()) << "a run that reaches the end still counts";
    EXPECT_EQ(at_end->effects[4].dspId, "Phaser");
    EXPECT_FALSE(parse(hex("A5 01 02 03")).has_value());
    EXPECT_FALSE(parse_tone_lenient("N", hex("00 7F A1 78"), 4).has_value()) << "start at the end";
}

TEST(LenientParser, RunsStopAfterSixtyFourBytes) {
    // 60 + 9 makes 69 characters, so the limit cuts off the last five, "drive".
    const std::string long_run = std::string(60, 'x') + "Overdrive";
    const auto preset = parse(concat({hex("BF"), ascii(long_run)}));
    // The first 64 bytes end in "Over", which matches no row; later markers are absent.
    EXPECT_FALSE(preset.has_value());
}

}  // namespace
}  // namespace brindmoor::durud
