/*
 * Checks two text helpers against tables of inputs and expected outputs. One turns percent escapes
 * into bytes and repairs what is not valid UTF-8, the other cuts a request target down to its
 * path. Every table row runs as its own parameterized test.
 */
#include "adapters/web_server/text_decoding.hpp"

#include <gtest/gtest.h>

namespace brindmoor::adapters {
namespace {

struct TextCase {
    std::string_view input;
    std::string_view output;
};

class PercentDecodeTest : public testing::TestWithParam<TextCase> {};
TEST_P(PercentDecodeTest, DecodesEscapesAndRepairsUtf8) {
    EXPECT_EQ(percent_decode(GetParam().input), GetParam().output);
}
// %FF decodes to a byte that cannot stand in UTF-8, so U+FFFD (EF BF BD) takes its place, while
// %zz and the cut-off %4 are no escapes and stay as typed.
INSTANTIATE_TEST_SUITE_P(Paths, PercentDecodeTest,
                         testing::Values(TextCase{"/index%2Ehtml", "/index.html"}, TextCase{"/a%20b", "/a b"},
                                         TextCase{"/caf%C3%A9", "/caf\xC3\xA9"},
                                         TextCase{"/%FF", "/\xEF\xBF\xBD"}, TextCase{"/%zz%4", "/%zz%4"},
                                         TextCase{"/100%", "/100%"}, TextCase{"/%2f", "//"}));

class RequestPathTest : public testing::TestWithParam<TextCase> {};
TEST_P(RequestPathTest, LeavesQueryAndFragmentOut) {
    EXPECT_EQ(request_path(GetParam().input), GetParam().output);
}
// An absolute target loses its scheme, host and port, and one with no path of its own, such as an
// empty text or ?x, gives /.
INSTANTIATE_TEST_SUITE_P(Targets, RequestPathTest,
                         testing::Values(TextCase{"/index.html?x=1", "/index.html"},
                                         TextCase{"/library/#top", "/library/"}, TextCase{"/", "/"},
                                         TextCase{"", "/"}, TextCase{"?x", "/"},
                                         TextCase{"http://localhost:14701/a?b", "/a"},
                                         TextCase{"http://localhost:14701", "/"}));

}  // namespace
}  // namespace brindmoor::adapters
