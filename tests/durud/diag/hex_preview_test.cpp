/*
 * Checks hex_preview against a table of byte lists: two lower-case digits for a byte, no
 * separators, and an ellipsis only when more than 48 bytes came in.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "durud/diag/diag.hpp"

namespace brindmoor::diag {
namespace {

// The uint8_t counter wraps after 255, so 300 bytes run from 0 to 255 and then from 0 to 43.
std::vector<std::uint8_t> counting_bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

const std::string kFirst48 =
    "000102030405060708090a0b0c0d0e0f"
    "101112131415161718191a1b1c1d1e1f"
    "202122232425262728292a2b2c2d2e2f";

struct HexCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string expected;
};

TEST(HexPreview, ShowsAtMostFortyEightBytesInLowerCaseHex) {
    // Two digits stand for one byte, so the first 94 of the 96 digits in kFirst48 are the preview
    // of 47 bytes.
    const HexCase cases[] = {
        {"empty", {}, ""},
        {"one byte with leading zero", {0x0a}, "0a"},
        {"lower-case digits, no separators", {0x00, 0xff, 0xab, 0x7f, 0x80}, "00ffab7f80"},
        {"47 bytes", counting_bytes(47), kFirst48.substr(0, 94)},
        {"48 bytes: no ellipsis", counting_bytes(48), kFirst48},
        {"49 bytes: ellipsis", counting_bytes(49), kFirst48 + "..."},
        {"300 bytes: still 48 shown", counting_bytes(300), kFirst48 + "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex_preview(c.bytes), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace brindmoor::diag
