/*
 * Checks that uuid_v4_text turns 16 bytes into lower-case UUID text with the version and variant
 * bits forced, first on chosen bytes and then on each byte value.
 */
#include "core/uuid_text.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace brindmoor::core {
namespace {

struct UuidCase {
    UuidBytes bytes;
    const char* text;

    friend void PrintTo(const UuidCase& c, std::ostream* os) { *os << c.text; }
};

class UuidTextTest : public testing::TestWithParam<UuidCase> {};

TEST_P(UuidTextTest, SetsVersionAndVariantAndKeepsTheOtherBits) {
    EXPECT_EQ(uuid_v4_text(GetParam().bytes), GetParam().text);
}

// In byte 6, counted from 0, the high half becomes 4, so 0x5A prints as 4a; in byte 8 the top two
// bits become 10, so 0x7F prints as bf and 0x01 as 81.
INSTANTIATE_TEST_SUITE_P(
    Bytes, UuidTextTest,
    testing::Values(
        UuidCase{{}, "00000000-0000-4000-8000-000000000000"},
        UuidCase{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                 "ffffffff-ffff-4fff-bfff-ffffffffffff"},
        UuidCase{{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF},
                 "01234567-89ab-4def-8123-456789abcdef"},
        UuidCase{{0, 0, 0, 0, 0, 0, 0x5A, 0, 0x7F, 0, 0, 0, 0, 0, 0, 0}, "00000000-0000-4a00-bf00-000000000000"}));

TEST(UuidText, EveryByteValueGivesTheStandardForm) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (int value = 0; value < 256; ++value) {
        // Filling all 16 bytes with one value takes bytes 6 and 8 through all their 256 inputs;
        // the variant digit must then be 8, 9, a or b.
        UuidBytes bytes;
        bytes.fill(static_cast<std::uint8_t>(value));
        EXPECT_TRUE(std::regex_match(uuid_v4_text(bytes), form)) << value;
    }
}

}  // namespace
}  // namespace brindmoor::core
