/*
 * Checks how preset payloads are read back into a name and a list of effects. Strict readers walk
 * the full or the short layout with a ByteCursor; if they fail, a lenient parser searches the
 * bytes for known effects and records what it matched in found_name. That field is how the tests
 * tell which route produced a result. The payloads are built from small pieces, namely a header,
 * one effect repeated seven times and single parameter entries, and damaged at one point to
 * trigger a given path. Later tests call read_effects and the string helpers directly.
 */
#include "durud/codec/preset_reader.hpp"

#include <gtest/gtest.h>

#include <bit>

#include "durud/codec/preset_encoder.hpp"
#include "hex.hpp"
#include "printers.hpp"

namespace brindmoor::durud {
namespace {

using ::brindmoor::durud::PrintTo;

using testing::ascii;
using testing::concat;
using testing::hex;

// C3 means on and 92 announces two parameters: index 0 with 3F000000 = 0.5 and index 1 with
// 3F800000 = 1.0.
const Bytes kNoisegateEffect =
    concat({hex("AE"), ascii("bias.noisegate"), hex("C3 92 00 91 CA 3F 00 00 00 01 91 CA 3F 80 00 00")});
// found_name stays empty because a strict read does not set it; a result from the lenient parser
// would not compare equal.
const AmpEffect kNoisegateRead{"bias.noisegate", {0.5f, 1.0f}, std::nullopt, true};
const Bytes kHeader = hex("00 7F A1 78 A1 4E");  // id "x", name "N"

// Both strict layouts hold seven effects, so repeating one effect gives the smallest change from a
// valid payload.
Bytes seven(const Bytes& effect) {
    Bytes out;
    for (int i = 0; i < 7; ++i) out = concat({out, effect});
    return out;
}

float from_bits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// Builds one seven-byte parameter entry with the float's bits in big-endian order, so 0x3F800000
// becomes 3F 80 00 00. Taking bits rather than a float lets tests pass NaN and exact neighbours of
// a limit.
Bytes entry(std::uint8_t index, std::uint32_t bits) {
    return Bytes{index,
                 0x91,
                 0xCA,
                 static_cast<std::uint8_t>(bits >> 24),
                 static_cast<std::uint8_t>(bits >> 16),
                 static_cast<std::uint8_t>(bits >> 8),
                 static_cast<std::uint8_t>(bits)};
}

TEST(PresetReaders, ReadBackAnEncodedTone) {
    DurudTonePayload tone;
    tone.meta = Meta{"Crunch", "icon.png", "desc", "1.0", "id-1"};
    tone.sigpath = {Effect{true, "bias.noisegate", {{0, 0.25f}, {1, 0.75f}}},
                    Effect{false, "BlueComp", {{0, 0.1f}, {3, 1.0f}}},
                    Effect{true, "Overdrive", {{2, 0.9f}}},
                    Effect{true, "Plexi", {{0, 0.6f}, {4, 0.3f}}},
                    Effect{false, "GuitarEQ6", {{6, 1.2f}}},
                    Effect{true, "DelayMW", {{4, 0.5f}}},
                    Effect{true, "bias.reverb", {{0, 0.4f}}}};
    const Bytes payload = encode_tone_payload(tone);
    // The short-layout reader gets there through the lenient parser, which also names what it found.
    for (const bool full : {true, false}) {
        auto read = full ? read_tone_payload_full(payload) : read_tone_payload(payload);
        ASSERT_TRUE(read.has_value());
        if (!full) {
            // The names are checked and then cleared, so that the comparisons below hold for both
            // readers.
            for (auto& effect : read->effects) {
                EXPECT_TRUE(effect.found_name.has_value());
                effect.found_name.reset();
            }
        }
        EXPECT_EQ(read->name, "Crunch");
        ASSERT_EQ(read->effects.size(), 7u);
        EXPECT_EQ(read->effects[0], (AmpEffect{"bias.noisegate", {0.25f, 0.75f}, std::nullopt, true}));
        // Only indices 0 and 3 were set; the encoder wrote zeros for the gaps, so four values come
        // back.
        EXPECT_EQ(read->effects[1], (AmpEffect{"BlueComp", {0.1f, 0, 0, 1.0f}, std::nullopt, false}));
        // 1.2 is above the usual limit but allowed for index 6 of GuitarEQ6.
        EXPECT_EQ(read->effects[4].values[6], 1.2f);
        EXPECT_EQ(read->effects[5].dspId, "DelayMono");
        EXPECT_EQ(read->effects[6].values.size(), 7u);
    }
}

TEST(PresetReaders, LenientFallbackExample) {
    // The count byte is 12 instead of 92, and only one effect is present, so the strict layouts
    // fail. The lenient parser still recovers both values.
    const Bytes payload = concat({kHeader, hex("AE"), ascii("bias.noisegate"),
                                  hex("C3 12 00 91 CA 3F 00 00 00 01 91 CA 3F 80 00 00 5A")});
    ASSERT_EQ(payload.size(), 38u);
    const auto preset = read_tone_payload_full(payload);
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->name, "N");
    ASSERT_EQ(preset->effects.size(), 7u);
    EXPECT_EQ(preset->effects[0], (AmpEffect{"bias.noisegate", {0.5f, 1.0f}, "bias.noisegate", true}));
    // The noise gate takes the first place in the chain. The other six positions are filled with
    // inactive placeholders, so the result keeps seven effects.
    const std::vector<std::string> placeholders{"_missing.comp", "_missing.drive", "_missing.amp",
                                                "_missing.mod",  "_missing.delay", "_missing.reverb"};
    for (std::size_t i = 0; i < placeholders.size(); ++i) {
        EXPECT_EQ(preset->effects[i + 1], (AmpEffect{placeholders[i], {}, std::nullopt, false}));
    }
    EXPECT_EQ(read_tone_payload(payload), preset);
}

TEST(PresetReaders, FullLayoutHeaderExample) {
    // After id and name come the version, an empty description, the icon, the tempo 120.0 and the
    // count 97 for seven effects. The id uses the short string form here, while the encoder writes
    // the D9 form; the reader accepts both.
    const Bytes payload =
        concat({hex("00 7F A3 61 62 63 A4 44 65 6D 6F A3 30 2E 37 A0 A8 69 63 6F 6E 2E 70 6E 67 CA 42 "
                    "F0 00 00 97"),
                seven(kNoisegateEffect), hex("00")});
    const auto preset = read_tone_payload_full(payload);
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->name, "Demo");
    ASSERT_EQ(preset->effects.size(), 7u);
    for (const auto& effect : preset->effects) EXPECT_EQ(effect, kNoisegateRead);
}

// For an unreadable payload only the readable flag is checked, so effects and first_dsp_id are
// then unused.
struct LayoutCase {
    const char* name;
    Bytes payload;
    bool readable;
    std::size_t effects;
    std::string first_dsp_id;
};

class PayloadLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PayloadLayouts, ShortLayoutReader) {
    const auto preset = read_tone_payload(GetParam().payload);
    ASSERT_EQ(preset.has_value(), GetParam().readable);
    if (preset) {
        EXPECT_EQ(preset->effects.size(), GetParam().effects);
        EXPECT_EQ(preset->effects[0].dspId, GetParam().first_dsp_id);
    }
}

// The first three failures happen in the header: too few bytes, 41 as no string prefix, and A5
// promising five characters where one follows. The next has a name but no effects. The last has an
// empty dspId and nothing that the lenient parser could recognise, so no fallback saves it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PayloadLayouts,
    ::testing::Values(
        LayoutCase{"two_bytes", hex("00 7F"), false, 0, ""},
        LayoutCase{"no_string_at_2", hex("00 7F 41 42 43"), false, 0, ""},
        LayoutCase{"name_cut_short", hex("00 7F A1 78 A5 4E"), false, 0, ""},
        LayoutCase{"ends_after_name", kHeader, false, 0, ""},
        LayoutCase{"plain", concat({kHeader, seven(kNoisegateEffect)}), true, 7, "bias.noisegate"},
        LayoutCase{"one_char_string_skipped", concat({kHeader, hex("A1 31"), seven(kNoisegateEffect)}), true,
                   7, "bias.noisegate"},
        LayoutCase{"long_one_char_string_skipped",
                   concat({kHeader, hex("D9 01 31"), seven(kNoisegateEffect)}), true, 7, "bias.noisegate"},
        // Not skipped: the three-character dspId "123" is read, then AE is no on/off byte, and
        // the lenient parser finds the noise gates (the first one placed, the rest dropped).
        LayoutCase{"three_char_string_not_skipped",
                   concat({kHeader, hex("A3 31 32 33"), seven(kNoisegateEffect)}), true, 7, "bias.noisegate"},
        LayoutCase{"empty_dsp_id_fails_strict", concat({kHeader, hex("A0 C3 90"), hex("00")}), false, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresetReaders, ThreeCharStringIsReadAsDspId) {
    // Only a string of exactly one character is skipped. A3 announces three, so the cursor stays
    // at 0, and read_effects takes "123" as a dspId and then fails on AE, which is neither C2 nor
    // C3.
    const Bytes three = hex("A3 31 32 33 AE");
    ByteCursor cursor{three};
    skip_one_char_string(cursor);
    EXPECT_EQ(cursor.pos, 0u);
    EXPECT_FALSE(read_effects(cursor, 1).has_value());
    const Bytes one = hex("A1 31 AE");
    ByteCursor skip{one};
    skip_one_char_string(skip);
    EXPECT_EQ(skip.pos, 2u);
    // The long form has a separate length byte, so the skip is three bytes instead of two.
    const Bytes one_long = hex("D9 01 31 AE");
    ByteCursor skip_long{one_long};
    skip_one_char_string(skip_long);
    EXPECT_EQ(skip_long.pos, 3u);
    // With no bytes left the helper must not read ahead; it leaves the cursor at 0.
    ByteCursor at_end{};
    skip_one_char_string(at_end);
    EXPECT_EQ(at_end.pos, 0u);
}

TEST(PresetReaders, EffectCounts) {
    // 90 announces zero parameters, which is valid for a single effect and gives an empty list.
    const Bytes no_values = concat({hex("A4"), ascii("Twin"), hex("C2 90")});
    ByteCursor empty_values{no_values};
    const auto read = read_effects(empty_values, 1);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE((*read)[0].values.empty());
    EXPECT_FALSE((*read)[0].active);

    // 95 promises five entries but four follow, so the read fails instead of returning a shortened
    // list.
    Bytes four_of_five = concat({hex("A4"), ascii("Twin"), hex("C3 95")});
    for (std::uint8_t i = 0; i < 4; ++i) four_of_five = concat({four_of_five, entry(i, 0x3F000000)});
    ByteCursor short_cursor{four_of_five};
    EXPECT_FALSE(read_effects(short_cursor, 1).has_value());

    // With a count of 1 the only valid index is 0; index 1 fails the whole read.
    const Bytes bad_index = concat({hex("A4"), ascii("Twin"), hex("C3 91"), entry(1, 0x3F000000)});
    ByteCursor index_at_count{bad_index};
    EXPECT_FALSE(read_effects(index_at_count, 1).has_value());

    ByteCursor none{no_values};
    EXPECT_FALSE(read_effects(none, 0).has_value()) << "a count of 0 fails";
}

TEST(PresetReaders, FullLayoutWithZeroEffectsFallsBack) {
    // The count byte 0x90 fails the full layout; the short layout then fails on the empty version
    // string taken as a dspId, and the lenient parser finds the noise gates.
    const Bytes payload =
        concat({kHeader, hex("A0 A0 A0 CA 42 F0 00 00 90"), seven(kNoisegateEffect), hex("00")});
    const auto full = read_tone_payload_full(payload);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full, read_tone_payload(payload));
    // A filled found_name proves that the lenient parser produced this result.
    EXPECT_EQ(full->effects[0].found_name, "bias.noisegate");
    EXPECT_EQ(full->effects[0].values, (std::vector<float>{0.5f, 1.0f}));
}

// Here stored tells whether the reader keeps the value; a rejected one does not fail the read.
struct ValueCase {
    const char* name;
    std::string dsp_id;
    std::uint8_t index;
    std::uint32_t bits;
    bool stored;
};

class ValueLimits : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueLimits, StrictAndLenientAgree) {
    const ValueCase& c = GetParam();
    const std::size_t count = c.dsp_id == "GuitarEQ6" ? 7 : 2;
    // The prefix is A0 plus the length, A4 for Twin, and the count goes into the low bits after
    // 90, giving 92 or 97.
    Bytes effect = concat({Bytes{static_cast<std::uint8_t>(0xA0 + c.dsp_id.size())}, ascii(c.dsp_id),
                           Bytes{0xC3, static_cast<std::uint8_t>(0x90 + count)}});
    effect = concat({effect, entry(c.index, c.bits)});
    for (std::uint8_t i = 0; i < count; ++i) {
        // Fills the other indices so that the number of entries matches the count, and leaves out
        // the tested index so that no second entry can supply its value.
        if (i != c.index) effect = concat({effect, entry(i, 0x3F000000)});
    }
    ByteCursor cursor{effect};
    const auto read = read_effects(cursor, 1);
    ASSERT_TRUE(read.has_value());
    const float value = (*read)[0].values[c.index];
    if (c.stored) {
        // Comparing bits keeps negative zero distinct, since -0.0f == 0.0f would hold for floats.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), c.bits);
    } else {
        // A rejected value leaves the default 0.5 in its place.
        EXPECT_EQ(value, 0.5f);
    }
}

// The limits are tested on neighbouring floats. Most parameters accept up to 0x3F8020C5, about
// 1.001; index 6 of GuitarEQ6 accepts up to 0x3F99BA5F, about 1.201, while its index 5 keeps the
// usual limit. NaN, infinity and -0.25 are rejected, but negative zero is stored.
INSTANTIATE_TEST_SUITE_P(Limits, ValueLimits,
                         ::testing::Values(ValueCase{"max", "Twin", 0, 0x3F8020C5, true},
                                           ValueCase{"above_max", "Twin", 0, 0x3F8020C6, false},
                                           ValueCase{"eq_level_max", "GuitarEQ6", 6, 0x3F99BA5F, true},
                                           ValueCase{"eq_level_above", "GuitarEQ6", 6, 0x3F99BA60, false},
                                           ValueCase{"eq_other_index", "GuitarEQ6", 5, 0x3F8020C6, false},
                                           ValueCase{"eq_other_index_max", "GuitarEQ6", 5, 0x3F8020C5, true},
                                           ValueCase{"nan", "Twin", 1, 0x7FC00000, false},
                                           ValueCase{"infinity", "Twin", 1, 0x7F800000, false},
                                           ValueCase{"negative", "Twin", 1, 0xBE800000, false},
                                           ValueCase{"negative_zero", "Twin", 1, 0x80000000, true},
                                           ValueCase{"zero", "Twin", 1, 0x00000000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PresetReaders, FirstAcceptedValueWins) {
    // The three entries share index 0. The rejected 1.5 does not claim the index, so 0.25 is
    // stored and 0.75 comes too late. Indices 1 and 2 have no entry and keep the default 0.5.
    const Bytes effect =
        concat({hex("A4"), ascii("Twin"), hex("C3 93"), entry(0, 0x3FC00000) /* 1.5: rejected */,
                entry(0, 0x3E800000) /* 0.25 */, entry(0, 0x3F400000) /* 0.75: ignored */});
    ByteCursor cursor{effect};
    const auto read = read_effects(cursor, 1);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ((*read)[0].values, (std::vector<float>{0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(from_bits(0x3E800000), 0.25f);
}

TEST(PresetReaders, StrictReadersAcceptUnknownDspIds) {
    // The strict path checks the form of an effect, not whether its dspId is in the catalogue.
    const Bytes effect = concat({hex("A7"), ascii("Unknown"), hex("C3 90")});
    const auto preset = read_tone_payload(concat({kHeader, seven(effect)}));
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->effects[0].dspId, "Unknown");
}

TEST(PresetReaders, TextsArePrintableAscii) {
    const Bytes mixed = hex("41 00 7F 20 7E E9");
    ByteCursor cursor{mixed};
    // The bytes 00, 7F and E9 each become a space, while 20 and 7E are kept. The text therefore
    // has as many characters as bytes read, and the cursor moves past all six.
    EXPECT_EQ(read_printable_string(cursor, 6), "A   ~ ");
    EXPECT_EQ(cursor.pos, 6u);
}

}  // namespace
}  // namespace brindmoor::durud
