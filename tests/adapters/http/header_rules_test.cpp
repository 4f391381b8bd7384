/*
 * Checks header_problem, which takes name and value pairs and returns nothing when they may be
 * sent, or else a message about the bad one.
 */
#include "adapters/http/header_rules.hpp"

#include <gtest/gtest.h>

namespace brindmoor::adapters {
namespace {

struct HeaderCase {
    const char* label;
    std::string name;
    std::string value;
    bool valid;

    friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.label; }
};

class HeaderRulesTest : public testing::TestWithParam<HeaderCase> {};

// No message means accepted, so the negated has_value() is compared with the row's valid flag.
TEST_P(HeaderRulesTest, AcceptsOnlyTokensAndSingleLineValues) {
    const auto& header = GetParam();
    EXPECT_EQ(!header_problem({{header.name, header.value}}).has_value(), header.valid)
        << header.name << ": " << header.value;
}

// Values may hold tabs and bytes above 0x7F, but not CR, LF, NUL or DEL; a line break would start
// a further header line. The NUL case gives its length, 3, because the literal would otherwise end
// after "a".
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderRulesTest,
    testing::Values(HeaderCase{"Bearer", "Authorization", "Bearer abc.def", true},
                    HeaderCase{"TokenSymbols", "X-Custom_1!#$%&'*+.^`|~", "v", true},
                    HeaderCase{"ContentType", "Content-Type", "application/json; charset=utf-8", true},
                    HeaderCase{"EmptyValue", "X-Empty", "", true},
                    HeaderCase{"Tab", "X-Tab", "a\tb", true},
                    HeaderCase{"Utf8", "X-Utf8", "caf\xC3\xA9", true},
                    HeaderCase{"EmptyName", "", "v", false},
                    HeaderCase{"SpaceInName", "Bad Name", "v", false},
                    HeaderCase{"ColonInName", "Bad:Name", "v", false},
                    HeaderCase{"CrLfInValue", "X-Split", "a\r\nInjected: 1", false},
                    HeaderCase{"LfInValue", "X-Lf", "a\nb", false},
                    HeaderCase{"CrInValue", "X-Cr", "a\rb", false},
                    HeaderCase{"NulInValue", "X-Nul", std::string("a\0b", 3), false},
                    HeaderCase{"DelInValue", "X-Del", "a\x7F", false},
                    HeaderCase{"CrLfInName", "X-Name\r\nInjected", "1", false}));

// The value may be a credential, so the message leaves it out. The valid Accept in front shows
// that checking goes on past the first pair.
TEST(HeaderRules, NamesTheHeaderWithABadValueButNotTheValue) {
    EXPECT_EQ(header_problem({{"Accept", "x"}, {"Authorization", "secret\n"}}),
              "invalid value for header Authorization");
}

}  // namespace
}  // namespace brindmoor::adapters
