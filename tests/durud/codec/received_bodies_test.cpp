/*
 * Pins down how received report bodies are decoded, feeding hand-written hex to the readers. A
 * name stands behind two count bytes that must agree, such as 04 A4 for four characters, and the
 * remaining fields follow it directly. The readers answer an empty optional for a body that is cut
 * short.
 */
#include "durud/codec/received_bodies.hpp"

#include <gtest/gtest.h>

#include "hex.hpp"

namespace brindmoor::durud {
namespace {

using testing::hex;

TEST(ReceivedBodies, FirmwareVersion) {
    EXPECT_EQ(read_firmware_version(hex("CE 01 0A 08 01")), "1.10.8.1");
    // Bytes behind the fourth number, here 99, are ignored, and FF reads as unsigned 255.
    EXPECT_EQ(read_firmware_version(hex("CE 00 FF 08 01 99")), "0.255.8.1");
    EXPECT_EQ(read_firmware_version(hex("CF 01 0A 08 01")), std::nullopt);
    EXPECT_EQ(read_firmware_version(hex("CE 01 0A 08")), std::nullopt);
}

TEST(ReceivedBodies, Toggle) {
    const auto on = read_toggle_report(hex("04 A4 54 77 69 6E C3"));
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(on->dsp_id, "Twin");
    EXPECT_TRUE(on->active);
    EXPECT_FALSE(read_toggle_report(hex("04 A4 54 77 69 6E C3 00"))->active == false);
    EXPECT_FALSE(read_toggle_report(hex("04 A4 54 77 69 6E C4")).has_value()) << "other state byte";
    EXPECT_FALSE(read_toggle_report(hex("04 A4 54 77 69 6E")).has_value()) << "missing state byte";
    EXPECT_FALSE(read_toggle_report(hex("04 A5 54 77 69 6E C3")).has_value()) << "count bytes disagree";
    EXPECT_FALSE(read_toggle_report(hex("05 A5 54 77 69 6E")).has_value()) << "name longer than the body";
    // The bytes 01 and 7F lie outside printable ASCII; each becomes a space, so the name keeps its
    // length of two.
    EXPECT_EQ(read_toggle_report(hex("02 A2 01 7F C2"))->dsp_id, "  ") << "printable ASCII only";
}

TEST(ReceivedBodies, Swap) {
    const auto swap = read_swap_report(hex("04 A4 54 77 69 6E 03 A3 45 56 48"));
    ASSERT_TRUE(swap.has_value());
    EXPECT_EQ(swap->old_dsp_id, "Twin");
    EXPECT_EQ(swap->new_dsp_id, "EVH");
    EXPECT_FALSE(read_swap_report(hex("04 A4 54 77 69 6E 03 A3 45 56")).has_value());
    EXPECT_FALSE(read_swap_report(hex("")).has_value());
}

TEST(ReceivedBodies, Parameter) {
    // After the name come the index 02, the marker CA and a big-endian single float: 3F 00 00 00
    // is 0.5.
    const auto param = read_parameter_report(hex("04 A4 54 77 69 6E 02 CA 3F 00 00 00"));
    ASSERT_TRUE(param.has_value());
    EXPECT_EQ(param->dsp_id, "Twin");
    EXPECT_EQ(param->index, 2);
    EXPECT_EQ(param->value, 0.5f);
    EXPECT_FALSE(read_parameter_report(hex("04 A4 54 77 69 6E 02 CB 3F 00 00 00")).has_value());
    EXPECT_FALSE(read_parameter_report(hex("04 A4 54 77 69 6E 02 CA 3F 00 00")).has_value());
}

TEST(ReceivedBodies, AmpText) {
    EXPECT_EQ(read_amp_text(hex("02 A2 48 69")), "Hi");
    EXPECT_EQ(read_amp_text(hex("02 A2 48")), std::nullopt);
}

}  // namespace
}  // namespace brindmoor::durud
