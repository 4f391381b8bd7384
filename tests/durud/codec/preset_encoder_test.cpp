/*
 * Checks how a tone becomes a preset payload and how that payload is cut into numbered blocks.
 * encode_tone_payload writes the texts, the tempo and seven effect slots; encode_preset_chunks
 * puts a three-byte header before each piece and sends it through the block framing. Expected
 * bytes are written by hand for one small tone, while other cases read the payload back with
 * read_tone_payload_full and compare slots. The remaining tests cover limits: text lengths,
 * parameter counts, chunk sizes and the chunk total of 255.
 */
#include "durud/codec/preset_encoder.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "durud/codec/decoder.hpp"
#include "durud/codec/preset_reader.hpp"
#include "durud/codec/seven_bit.hpp"
#include "hex.hpp"
#include "printers.hpp"

namespace brindmoor::durud {
namespace {

using ::brindmoor::durud::PrintTo;

using testing::ascii;
using testing::concat;
using testing::hex;

// An unused slot: AE is A0 plus the 14 characters of the id, C2 means off and 92 announces two
// parameters. A parameter takes seven bytes: index, 91, CA and a four-byte float. The total is 1 +
// 14 + 2 + 14 = 31 bytes.
const Bytes kFiller =
    concat({hex("AE"), ascii("bias.noisegate"), hex("C2 92 00 91 CA 00 00 00 00 01 91 CA 00 00 00 00")});

// One effect with one parameter leaves six slots for the encoder to fill, so a single tone covers
// both real and filler slots.
DurudTonePayload booster_tone() {
    DurudTonePayload tone;
    tone.meta = Meta{"Clean", "icon.png", "", "0.7", "T1"};
    tone.sigpath = {Effect{true, "Booster", {{0, 0.5f}}}};
    return tone;
}

Bytes booster_payload() {
    // The texts follow the order id, name, version, description, icon, unlike the order of the
    // fields in Meta. The id has the two-byte prefix D9 and length although it is short. CA 42 F0
    // 00 00 is the tempo 120.0, and 97 announces seven slots.
    Bytes payload = concat(
        {hex("00 7F | D9 02 54 31 | A5 43 6C 65 61 6E | A3 30 2E 37 | A0 | A8 69 63 6F 6E 2E 70 6E 67 | "
             "CA 42 F0 00 00 | 97"),
         hex("A7 42 6F 6F 73 74 65 72 C3 91 00 91 CA 3F 00 00 00")});
    for (int i = 0; i < 6; ++i) payload = concat({payload, kFiller});
    payload.push_back(0x28);
    return payload;
}

// The slots of a payload as the strict reader sees them.
std::vector<AmpEffect> slots_of(const Bytes& payload) {
    auto preset = read_tone_payload_full(payload);
    EXPECT_TRUE(preset.has_value());
    // After a failed read the empty vector avoids dereferencing an empty optional, and tests that
    // assert seven slots stop there.
    return preset ? preset->effects : std::vector<AmpEffect>{};
}

// The unpacked body of a chunk block: the chunk header, then the payload bytes.
Bytes chunk_body(const Bytes& block) {
    // The packed body starts after the 16-byte header and six frame bytes, at offset 22.
    // Subtracting 23 from the size also leaves out the closing F7, which must not reach the
    // unpacker.
    return decode_seven_bit(ByteView{block}.subspan(22, block.size() - 23));
}

// The three bytes are the number of chunks, the index of this chunk and the count of payload bytes
// it carries.
Bytes chunk_header(const Bytes& block) {
    const Bytes body = chunk_body(block);
    return Bytes(body.begin(), body.begin() + 3);
}

TEST(PresetPayload, MatchesTheWorkedExample) {
    const Bytes payload = encode_tone_payload(booster_tone());
    EXPECT_EQ(kFiller.size(), 31u);
    // 32 bytes up to the slot count, 17 for the Booster slot, 6 * 31 = 186 for the fillers and one
    // closing byte make 236.
    EXPECT_EQ(payload.size(), 236u);
    EXPECT_EQ(payload, booster_payload());
}

TEST(PresetChunks, CutTheExampleIntoTwoBlocks) {
    std::uint8_t counter = 1;
    // With true as the third argument the chunks share one sequence number, and the counter moves
    // once for the whole preset, from 1 to 2.
    const auto blocks = encode_preset_chunks(counter, booster_tone(), true, kPresetChunkSize);
    ASSERT_TRUE(blocks.has_value());
    ASSERT_EQ(blocks->size(), 2u);
    EXPECT_EQ(counter, 2);
    const Bytes payload = booster_payload();
    struct Expect {
        std::size_t size;
        std::uint8_t length_byte;
        Bytes header;
        std::size_t from, to;
    };
    // The first chunk has 3 + 128 = 131 bytes, which pack into 150 with 19 lead bytes; header and
    // frame add 23, giving 173. The second carries 236 - 128 = 108 = 0x6C payload bytes and comes
    // to 150.
    const std::vector<Expect> expected{{173, 0xAD, hex("02 00 80"), 0, 128},
                                       {150, 0x96, hex("02 01 6C"), 128, 236}};
    FrameDecoder decoder;
    for (std::size_t i = 0; i < 2; ++i) {
        const Bytes& block = (*blocks)[i];
        EXPECT_EQ(block.size(), expected[i].size);
        EXPECT_EQ(block[6], expected[i].length_byte);
        // Offsets are written as 16 plus the position in the frame: 2 is the sequence number, 4
        // the command and 5 the subcommand.
        EXPECT_EQ(block[16 + 2], 0x01) << "both chunks carry sequence number 1";
        EXPECT_EQ(block[16 + 4], 0x01);
        EXPECT_EQ(block[16 + 5], 0x01);
        EXPECT_EQ(chunk_body(block),
                  concat({expected[i].header, Bytes(payload.begin() + static_cast<long>(expected[i].from),
                                                    payload.begin() + static_cast<long>(expected[i].to))}));
        // Both blocks go in, in order, before the message is taken. The decoder strips the chunk
        // headers, so the result can be compared with the payload directly.
        decoder.feed(block);
    }
    // Decoding the blocks gives back the chunk bodies joined: the payload itself.
    const auto joined = decoder.take_message();
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(joined->data, payload);
    EXPECT_EQ(joined->cmd, 0x01);
}

TEST(PresetChunks, CounterModes) {
    PresetEncoder encoder;
    EXPECT_EQ(encoder.counter(), 1);
    ASSERT_TRUE(encoder.encode_preset_detached(booster_tone(), true, 128).has_value());
    EXPECT_EQ(encoder.counter(), 1) << "detached never moves the counter";
    ASSERT_TRUE(encoder.encode_preset_advancing(booster_tone(), true, 128).has_value());
    EXPECT_EQ(encoder.counter(), 2);

    std::uint8_t counter = 0x3D;
    // With false the chunks are numbered one by one: two chunks take 0x3D and 0x3E, and the
    // counter wraps to 0x01.
    const auto blocks = encode_preset_chunks(counter, booster_tone(), false, 128);
    ASSERT_TRUE(blocks.has_value());
    EXPECT_EQ((*blocks)[0][18], 0x3D);
    EXPECT_EQ((*blocks)[1][18], 0x3E);
    EXPECT_EQ(counter, 0x01) << "one step past the last chunk's number";
}

TEST(PresetChunks, ChunkHeadersAtTheSizeBoundary) {
    DurudTonePayload tone;
    tone.sigpath = std::vector<Effect>(7, Effect{false, "X", {}});
    // 128 bytes exactly fill one chunk, with no empty chunk after it. One byte more opens a second
    // chunk whose header 02 01 01 announces a single byte.
    for (const auto& [size, headers] : std::vector<std::pair<std::size_t, std::vector<Bytes>>>{
             {128, {hex("01 00 80")}}, {129, {hex("02 00 80"), hex("02 01 01")}}}) {
        tone.meta.description.clear();
        while (encode_tone_payload(tone).size() < size) tone.meta.description.push_back('d');
        // Growing one character at a time can overshoot: at 32 characters the prefix of the
        // description becomes two bytes, so the payload grows by two. This check makes sure the
        // wanted size was really hit.
        ASSERT_EQ(encode_tone_payload(tone).size(), size);
        std::uint8_t counter = 1;
        const auto blocks = encode_preset_chunks(counter, tone, true, 128);
        ASSERT_TRUE(blocks.has_value());
        ASSERT_EQ(blocks->size(), headers.size());
        for (std::size_t i = 0; i < headers.size(); ++i) {
            EXPECT_EQ(chunk_header((*blocks)[i]), headers[i]);
        }
    }
}

// The three header bytes share the body limit of 203 with the payload, so 200 is the largest chunk
// size and 201 is refused. A size of 0 could never finish.
TEST(PresetChunks, RefusesChunkSizesOutsideOneBlock) {
    std::uint8_t counter = 1;
    EXPECT_FALSE(encode_preset_chunks(counter, booster_tone(), true, 0).has_value());
    EXPECT_FALSE(encode_preset_chunks(counter, booster_tone(), true, 201).has_value());
    EXPECT_TRUE(encode_preset_chunks(counter, booster_tone(), true, 200).has_value());
    EXPECT_TRUE(encode_preset_chunks(counter, booster_tone(), true, 1).has_value()) << "236 chunks fit";
    DurudTonePayload longer = booster_tone();
    // The name field grows from 6 to 42 bytes, so the payload has 272 bytes and needs 272 chunks
    // of one byte, more than the one-byte chunk count can hold.
    longer.meta.name = std::string(40, 'n');
    EXPECT_FALSE(encode_preset_chunks(counter, longer, true, 1).has_value()) << "more than 255 chunks";
}

struct SlotCase {
    const char* name;
    Effect effect;
    std::string dsp_id;
    std::vector<float> values;
};

class PresetSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(PresetSlots, WriteTheCatalogueOrIndexCount) {
    DurudTonePayload tone;
    tone.sigpath = {GetParam().effect};
    const auto slots = slots_of(encode_tone_payload(tone));
    ASSERT_EQ(slots.size(), 7u);
    EXPECT_EQ(slots[0].dspId, GetParam().dsp_id);
    EXPECT_EQ(slots[0].values, GetParam().values);
}

// Models in the catalogue get its parameter count: Booster has one, so indices 1 and 5 are
// dropped. An unknown model gets enough entries to reach its highest index, so 0 and 4 give five
// values with zeros between. DelayMW and bias.reve are written under their resolved names.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetSlots,
    ::testing::Values(
        SlotCase{"alias_delay_mw", {true, "DelayMW", {{2, 0.25f}}}, "DelayMono", {0, 0, 0.25f, 0, 0}},
        SlotCase{"alias_reverb", {true, "bias.reve", {}}, "bias.reverb", std::vector<float>(7, 0.0f)},
        SlotCase{"unknown_up_to_index",
                 {true, "Mystery", {{0, 0.5f}, {4, 1.0f}}},
                 "Mystery",
                 {0.5f, 0, 0, 0, 1.0f}},
        SlotCase{
            "unknown_repeated_index", {true, "Mystery", {{3, 1.0f}, {3, 0.5f}}}, "Mystery", {0, 0, 0, 0.5f}},
        SlotCase{"catalogue_cuts_extra",
                 {true, "Booster", {{0, 0.25f}, {1, 0.75f}, {5, 1.0f}}},
                 "Booster",
                 {0.25f}},
        SlotCase{"unknown_without_params", {true, "Mystery", {}}, "Mystery", {}},
        SlotCase{"negative_index_only", {true, "Mystery", {{-1, 0.5f}}}, "Mystery", {0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresetPayload, FillsUpOrCutsToSevenSlots) {
    DurudTonePayload empty;
    const Bytes payload = encode_tone_payload(empty);
    const auto slots = slots_of(payload);
    ASSERT_EQ(slots.size(), 7u);
    for (const auto& slot : slots) {
        EXPECT_EQ(slot.dspId, "bias.noisegate");
        EXPECT_FALSE(slot.active);
    }
    DurudTonePayload nine;
    // Slots are kept from the front, so Fx0 to Fx6 survive and Fx7 and Fx8 are dropped.
    for (int i = 0; i < 9; ++i) nine.sigpath.push_back(Effect{true, "Fx" + std::to_string(i), {}});
    const auto cut = slots_of(encode_tone_payload(nine));
    ASSERT_EQ(cut.size(), 7u);
    EXPECT_EQ(cut[6].dspId, "Fx6");
}

TEST(PresetPayload, OptionalNumbersAndTexts) {
    DurudTonePayload tone;
    tone.bpm = 120.0f;
    const Bytes with_tempo = encode_tone_payload(tone);
    EXPECT_EQ(with_tempo, encode_tone_payload(DurudTonePayload{})) << "absent bpm writes 120.0";
    tone.loudness = 0.5f;
    const Bytes with_loudness = encode_tone_payload(tone);
    // The loudness is the last field before the closing byte, so its five bytes end one short of
    // the payload's end.
    EXPECT_EQ(Bytes(with_loudness.end() - 6, with_loudness.end() - 1), hex("CA 3F 00 00 00"));

    DurudTonePayload texts;
    texts.meta.id = "abc";
    texts.meta.description = std::string(32, 'x');
    const Bytes payload = encode_tone_payload(texts);
    EXPECT_EQ(Bytes(payload.begin() + 2, payload.begin() + 4), hex("D9 03"));
    // The id field takes five bytes, D9 03 and three characters. At 32 characters the description
    // needs the D9 prefix with a length byte; 31 still fits the short form, A0 + 1F = BF.
    const std::size_t description_at = 2 + 5 + 1 + 1;  // id, empty name, empty version
    EXPECT_EQ(payload[description_at], 0xD9);
    EXPECT_EQ(payload[description_at + 1], 0x20);
    texts.meta.description = std::string(31, 'x');
    EXPECT_EQ(encode_tone_payload(texts)[description_at], 0xBF);
}

TEST(PresetPayload, LongTextsAreCutAtACharacterBoundary) {
    DurudTonePayload tone;
    // 254 ASCII bytes then a 2-byte character: 256 bytes, cut before the character.
    tone.meta.name = std::string(254, 'n') + "\xC3\xA9";
    tone.meta.id = std::string(300, 'i');
    const Bytes payload = encode_tone_payload(tone);
    EXPECT_EQ(Bytes(payload.begin() + 2, payload.begin() + 4), hex("D9 FF"));
    // Two leading bytes and the two-byte prefix of the id come before its 255 kept characters. The
    // name keeps 254, because a cut at 255 would leave half of the last character.
    const std::size_t name_at = 4 + 255;
    EXPECT_EQ(payload[name_at], 0xD9);
    EXPECT_EQ(payload[name_at + 1], 254);
    const auto preset = read_tone_payload_full(payload);
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->name, std::string(254, 'n'));
    EXPECT_EQ(preset->effects.size(), 7u);
}

TEST(PresetPayload, HugeIndexIsBoundedToAReadableCount) {
    DurudTonePayload tone;
    // The count follows the highest index, so without a cap this one would ask for billions of
    // entries. The value at index 2 lies below the cap and is kept.
    tone.sigpath = {
        Effect{true, "Mystery", {{std::numeric_limits<std::int32_t>::max() - 1, 1.0f}, {2, 0.25f}}}};
    const Bytes payload = encode_tone_payload(tone);
    EXPECT_LT(payload.size(), 1000u);
    const auto slots = slots_of(payload);
    ASSERT_EQ(slots.size(), 7u);
    EXPECT_EQ(slots[0].values.size(), kMaxPresetParamCount);
    EXPECT_EQ(slots[0].values[2], 0.25f);

    DurudTonePayload many;
    // The number of parameters also raises the count, even if they repeat index 0, so it needs the
    // same cap.
    many.sigpath = {Effect{true, "Mystery", std::vector<Param>(1000, Param{0, 0.5f})}};
    EXPECT_EQ(slots_of(encode_tone_payload(many))[0].values.size(), kMaxPresetParamCount);
}

TEST(WrittenSlotValues, OnePerWrittenParameterWithZeroForGaps) {
    struct Case {
        const char* what;
        Effect effect;
        std::vector<float> values;
    };
    // For an unknown model the count is the larger of the highest index plus one and the number of
    // parameters given. Two parameters at index 0 therefore give {0.9, 0.0}, and one at index -1
    // gives a single zero.
    const std::vector<Case> cases{
        {"known model takes the catalogue's count", Effect{true, "bias.noisegate", {{1, 0.25f}}}, {0.0f, 0.25f}},
        {"unknown model reaches the highest index", Effect{true, "Mystery", {{2, 0.5f}, {0, 0.1f}}},
         {0.1f, 0.0f, 0.5f}},
        {"a repeated index keeps its last value", Effect{true, "Mystery", {{0, 0.1f}, {0, 0.9f}}}, {0.9f, 0.0f}},
        {"a negative index is not written", Effect{true, "Mystery", {{-1, 0.3f}}}, {0.0f}},
        {"no parameters of an unknown model", Effect{true, "Mystery", {}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(written_slot_values(c.effect, c.effect.dspId), c.values) << c.what;

    // Index 1000 lies past the cap, so its value is lost and only zeros remain.
    const auto huge = written_slot_values(Effect{true, "Mystery", {{1000, 1.0f}}}, "Mystery");
    EXPECT_EQ(huge, std::vector<float>(kMaxPresetParamCount, 0.0f));
}

TEST(PresetPayload, LargestToneStaysWithin255Chunks) {
    DurudTonePayload tone;
    tone.meta = Meta{std::string(400, 'a'), std::string(400, 'b'), std::string(400, 'c'),
                     std::string(400, 'd'), std::string(400, 'e')};
    for (int i = 0; i < 9; ++i) {
        tone.sigpath.push_back(Effect{true, std::string(400, 'f'), {{200, 1.0f}}});
    }
    std::uint8_t counter = 1;
    const auto blocks = encode_preset_chunks(counter, tone, true, kPresetChunkSize);
    ASSERT_TRUE(blocks.has_value());
    EXPECT_LE(blocks->size(), 255u);
    // Equality here also proves that no block is longer than 255 bytes, since the length field is
    // one byte.
    for (const Bytes& block : *blocks) EXPECT_EQ(block[6], block.size());
}

TEST(DspAlias, ResolvesFirstTheFoundName) {
    EXPECT_EQ(resolve_dsp_alias("DelayMono", "DelayMW"), "DelayMono");
    EXPECT_EQ(resolve_dsp_alias("bias.reve", "Whatever"), "bias.reverb");
    EXPECT_EQ(resolve_dsp_alias("Twin", "Whatever"), "Twin");
    EXPECT_EQ(resolve_dsp_alias("DelayMultiHead"), "DelayMono");
    // An alias in the second argument overrides a first argument that is a plain name. If neither
    // is an alias, the first argument comes back unchanged. The lookup is case-sensitive, so
    // "delaymw" is not resolved.
    EXPECT_EQ(resolve_dsp_alias("Twin", "bias.reve"), "bias.reverb");
    EXPECT_EQ(resolve_dsp_alias("delaymw"), "delaymw");
}

}  // namespace
}  // namespace brindmoor::durud
