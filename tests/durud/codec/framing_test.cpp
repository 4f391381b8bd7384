/*
 * Checks the wire format of outgoing messages byte by byte, from the inside out. Seven-bit packing
 * comes first, then the rule for sequence numbers, then whole blocks from encode_block, which
 * packs a body, wraps it in a frame from F0 to F7 and puts a 16-byte header in front. The message
 * body builders supply input for the block examples and have their own layout test at the end. The
 * counter is passed by reference, so the tests keep it in a local variable and check its value
 * after the call.
 */
#include "durud/codec/framing.hpp"

#include <gtest/gtest.h>

#include "durud/codec/messages.hpp"
#include "durud/codec/seven_bit.hpp"
#include "hex.hpp"
#include "printers.hpp"

namespace brindmoor::durud {
namespace {

using ::brindmoor::durud::PrintTo;

using testing::ascii;
using testing::hex;

struct PackCase {
    const char* name;
    Bytes body;
    Bytes packed;
};

// The leading :: is needed: inside brindmoor::durud a plain "testing" names the helper namespace
// from hex.hpp, not GoogleTest.
class SevenBit : public ::testing::TestWithParam<PackCase> {};

TEST_P(SevenBit, PacksAndUnpacks) {
    const PackCase& c = GetParam();
    EXPECT_EQ(encode_seven_bit(c.body), c.packed);
    EXPECT_EQ(decode_seven_bit(c.packed), c.body);
}

// Up to seven bytes form a group, and a lead byte in front holds their top bits, bit 0 for the
// first byte. In "toggle", AD is the second byte of its group, so the lead is 02 and AD is sent as
// 2D. The last two bytes form a short group with a lead of its own.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SevenBit,
    ::testing::Values(PackCase{"empty", {}, {}},
                      PackCase{"seven", hex("01 02 03 04 05 06 07"), hex("00 01 02 03 04 05 06 07")},
                      PackCase{"eight", hex("01 02 03 04 05 06 07 88"), hex("00 01 02 03 04 05 06 07 01 08")},
                      PackCase{"high_bit", hex("80"), hex("01 00")},
                      PackCase{"toggle", hex("0D AD 44 69 73 74 6F 72 74 69 6F 6E 54 53 39 C3"),
                               hex("02 0D 2D 44 69 73 74 6F | 00 72 74 69 6F 6E 54 53 | 02 39 43")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SevenBit, UnpackingIsLenient) {
    EXPECT_EQ(decode_seven_bit(hex("05")), Bytes{}) << "a lone lead byte contributes nothing";
    EXPECT_EQ(decode_seven_bit(hex("01 7F")), hex("FF"));
    EXPECT_EQ(decode_seven_bit(hex("00 80")), hex("80")) << "a packed byte with bit 7 keeps it";
    EXPECT_EQ(decode_seven_bit(hex("00 01 02 03 04 05 06 07 7F")), hex("01 02 03 04 05 06 07"));
}

TEST(Sequence, RunsFromOneToSixtyTwo) {
    // 0x3E is the last number and wraps to 0x01. 0x00 and 0x3F lie outside the cycle and step into
    // it at 0x01, while 0xFF gives 0x00.
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> steps{{0x3E, 0x01}, {0x3D, 0x3E}, {0x00, 0x01},
                                                                   {0x01, 0x02}, {0x3F, 0x01}, {0xFF, 0x00}};
    for (const auto& [from, to] : steps) {
        EXPECT_EQ(next_sequence(from), to) << int(from);
    }
}

struct BlockCase {
    const char* name;
    std::uint8_t counter;
    std::uint8_t cmd;
    std::uint8_t sub;
    Bytes body;
    Bytes frame_prefix;  // the whole frame when frame_size is 0
    std::size_t frame_size;
    std::uint8_t length_byte;
    std::uint8_t counter_after;
};

class BlockExamples : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockExamples, MatchByteForByte) {
    const BlockCase& c = GetParam();
    std::uint8_t counter = c.counter;
    const auto block = encode_block(counter, c.cmd, c.sub, c.body);
    ASSERT_TRUE(block.has_value());
    ASSERT_GE(block->size(), 16u);
    const Bytes header(block->begin(), block->begin() + 16);
    Bytes expected_header = hex("01 FE 00 00 53 FE 00 00 00 00 00 00 00 00 00 00");
    // The byte at offset 6 counts the whole block, header included: the firmware request has 16 +
    // 7 = 23 bytes, hence 0x17.
    expected_header[6] = c.length_byte;
    EXPECT_EQ(header, expected_header);
    const Bytes frame(block->begin() + 16, block->end());
    if (c.frame_size == 0) {
        EXPECT_EQ(frame, c.frame_prefix);
    } else {
        EXPECT_EQ(frame.size(), c.frame_size);
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + static_cast<long>(c.frame_prefix.size())),
                  c.frame_prefix);
        EXPECT_EQ(frame.back(), 0xF7);
    }
    EXPECT_EQ(block->size(), c.length_byte);
    EXPECT_EQ(counter, c.counter_after);
}

// A frame is F0 01, sequence number, check byte, command, subcommand, packed body, F7. In the
// frames listed in full, the check byte is the XOR of the packed body: 00 ^ 00 ^ 7F = 7F for
// preset_switch. The largest body has 203 bytes: 29 lead bytes make it 232, the seven other frame
// bytes 239 and the header 255, the most a length byte can hold.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, BlockExamples,
    ::testing::Values(
        BlockCase{"firmware_request", 1, 0x02, 0x2F, {}, hex("F0 01 01 00 02 2F F7"), 0, 0x17, 2},
        BlockCase{"toggle_on", 5, 0x01, 0x15, toggle_effect_body(false, "DistortionTS9", true),
                  hex("F0 01 05 76 01 15 02 0D 2D 44 69 73 74 6F 00 72 74 69 6F 6E 54 53 02 39 43 F7"), 0,
                  0x2A, 6},
        BlockCase{"parameter_change", 0x3E, 0x01, 0x04,
                  parameter_change_body(true, "bias.noisegate", 0, 0.5f),
                  hex("F0 01 3E 01 01 04 02 0E 2E 62 69 61 73 2E 00 6E 6F 69 73 65 67 61 08 74 65 00 4A 3F "
                      "00 00 00 "
                      "00 00 F7"),
                  0, 0x32, 1},
        BlockCase{"preset_switch", 2, 0x01, 0x38, preset_switch_body(), hex("F0 01 02 7F 01 38 00 00 7F F7"),
                  0, 0x1A, 3},
        BlockCase{"current_tone_request", 7, 0x02, 0x01, fixed_request_body(), hex("F0 01 07"), 44, 0x3C, 8},
        BlockCase{"largest_body", 1, 0x01, 0x01, Bytes(203, 0x11), hex("F0 01 01"), 239, 0xFF, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Framing, EncodeFrameWithoutAdvanceKeepsCounter) {
    std::uint8_t counter = 9;
    EXPECT_EQ(encode_frame(counter, 0x01, 0x01, {}, 0x21, false), hex("F0 01 21 00 01 01 F7"));
    EXPECT_EQ(counter, 9);
    EXPECT_EQ(encode_frame(counter, 0x01, 0x01, {}, 0x21, true), hex("F0 01 21 00 01 01 F7"));
    EXPECT_EQ(counter, 10) << "advance steps from the counter, not from seq";
}

TEST(Framing, RefusesABodyThatDoesNotFitOneBlock) {
    std::uint8_t counter = 4;
    // 204 bytes need 30 lead bytes, so the block would take 16 + 7 + 234 = 257 bytes, more than
    // the length byte can express.
    const auto block = encode_block(counter, 0x01, 0x15, Bytes(204, 0x11));
    ASSERT_FALSE(block.has_value());
    EXPECT_FALSE(block.error().empty());
    EXPECT_EQ(counter, 4) << "a refused message takes no sequence number";
    const std::string long_id(260, 'x');
    EXPECT_FALSE(encode_block(counter, 0x01, 0x15, toggle_effect_body(false, long_id, true)).has_value());
}

TEST(MessageBodies, MatchTheirLayouts) {
    // An id is written as its length, then A0 plus the length, then the text. C3 or C2 gives the
    // on or off state, and a true first argument adds a closing 00.
    EXPECT_EQ(toggle_effect_body(true, "Twin", false), hex("04 A4 54 77 69 6E C2 00"));
    EXPECT_EQ(swap_effect_body(false, "Twin", "EVH"), hex("04 A4 54 77 69 6E 03 A3 45 56 48"));
    EXPECT_EQ(swap_effect_body(true, "", "EVH"), hex("00 A0 03 A3 45 56 48 00"));
    // The second byte stays A0 plus the length even past 31 characters: A0 + 28 = C8 in hex. The
    // size is two prefix bytes, 40 characters and one state byte.
    Bytes forty = toggle_effect_body(false, std::string(40, 'a'), true);
    EXPECT_EQ(forty[0], 0x28);
    EXPECT_EQ(forty[1], 0xC8);
    EXPECT_EQ(forty.size(), 43u);
    const Bytes request = fixed_request_body();
    ASSERT_EQ(request.size(), 32u);
    EXPECT_EQ(request[0], 0x01);
    EXPECT_EQ(std::count(request.begin(), request.end(), 0x00), 31);
}

}  // namespace
}  // namespace brindmoor::durud
