/*
 * Checks that sanitize_utf8 keeps valid UTF-8 and replaces invalid bytes with U+FFFD, written EF
 * BF BD in the table.
 */
#include "core/utf8_text.hpp"

#include <gtest/gtest.h>

namespace brindmoor::core {
namespace {

struct TextCase {
    std::string_view input;
    std::string_view output;
};

class SanitizeTest : public testing::TestWithParam<TextCase> {};
TEST_P(SanitizeTest, ReplacesInvalidSequences) {
    EXPECT_EQ(sanitize_utf8(GetParam().input), GetParam().output);
}
// Each invalid byte gets its own replacement: the overlong C0 AF gives two, the surrogate ED A0 80
// three, the cut-off E2 82 two, and F5 80 80 80, beyond U+10FFFF, four.
INSTANTIATE_TEST_SUITE_P(Bytes, SanitizeTest,
                         testing::Values(TextCase{"plain", "plain"}, TextCase{"\xE2\x82\xAC", "\xE2\x82\xAC"},
                                         TextCase{"\xF0\x9F\x8E\xB8", "\xF0\x9F\x8E\xB8"},
                                         TextCase{"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                                         TextCase{"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                                         TextCase{"a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
                                         TextCase{"\xF5\x80\x80\x80",
                                                  "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}));

}  // namespace
}  // namespace brindmoor::core
