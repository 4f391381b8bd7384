/*
 * Runs police_page over a table of policies, pages and hashes and compares both results: the
 * policy header and the page text with its nonces filled in. The two have to agree, since a
 * browser accepts a nonce in the page only if the header lists it. A counter takes the place of
 * random nonces, so the expected texts can be written out in full.
 */
#include "adapters/web_server/page_policy.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace brindmoor::adapters {
namespace {

// Has a style-src but no script-src, so a script hash needs a new directive, which starts with
// 'self'.
constexpr std::string_view kConfigured =
    "default-src 'self' ipc: http://ipc.localhost; img-src 'self' https: data:; style-src 'self' "
    "'unsafe-inline'";
constexpr std::string_view kHash = "'sha256-ydNuXAuyP2+pWS6Z0+QV0XBJ29XuetohqFaUK0lKsHo='";

// The first three values after the name go in; `header` and `text` are what has to come out.
struct PolicyCase {
    const char* name;
    std::string_view policy;
    std::string_view page;
    std::vector<HashSource> hashes;
    std::string_view header;
    std::string_view text;
};

class PagePolicyTest : public testing::TestWithParam<PolicyCase> {};

TEST_P(PagePolicyTest, ExtendsTheConfiguredPolicy) {
    const PolicyCase& c = GetParam();
    // Raised before it is returned, so the first nonce is 42.
    std::uint64_t next = 41;
    const auto policed = police_page(std::string(c.page), c.policy, c.hashes, [&] { return ++next; });
    EXPECT_EQ(policed.header, c.header);
    EXPECT_EQ(policed.text, c.text);
}

// In the last row the scripts take 42 and 43 before the style takes 44, although the style stands
// between them on the page: nonces are handed out per directive. The row before shows an existing
// script-src extended in place, without a second 'self' and without the extra spaces and empty
// directives.
INSTANTIATE_TEST_SUITE_P(
    Policies, PagePolicyTest,
    testing::Values(
        PolicyCase{
            "program_page",
            kConfigured,
            "<p>",
            {{HashKind::script, kHash}},
            "default-src 'self' ipc: http://ipc.localhost; img-src 'self' https: data:; style-src 'self' "
            "'unsafe-inline'; script-src 'self' 'sha256-ydNuXAuyP2+pWS6Z0+QV0XBJ29XuetohqFaUK0lKsHo='",
            "<p>"},
        PolicyCase{
            "nothing_to_add",
            kConfigured,
            "<p>",
            {},
            "default-src 'self' ipc: http://ipc.localhost; img-src 'self' https: data:; style-src 'self' "
            "'unsafe-inline'",
            "<p>"},
        PolicyCase{"existing_script_src_keeps_self_once",
                   " script-src 'self'  https:;; ",
                   "",
                   {{HashKind::script, "'sha256-A'"}, {HashKind::script, "'sha256-B'"}},
                   "script-src 'self' https: 'sha256-A' 'sha256-B'",
                   ""},
        PolicyCase{
            "nonces_in_page_order_then_hashes",
            "default-src 'none'",
            "<script nonce=\"__BRINDMOOR_SCRIPT_NONCE__\"></script><style "
            "nonce=\"__BRINDMOOR_STYLE_NONCE__\">"
            "</style><script nonce=\"__BRINDMOOR_SCRIPT_NONCE__\"></script>",
            {{HashKind::style, "'sha256-S'"}, {HashKind::script, "'sha256-J'"}},
            "default-src 'none'; script-src 'self' 'nonce-42' 'nonce-43' 'sha256-J'; style-src 'self' "
            "'nonce-44' 'sha256-S'",
            "<script nonce=\"42\"></script><style nonce=\"44\"></style><script nonce=\"43\"></script>"}),
    [](const testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

TEST(PagePolicy, SystemNoncesDiffer) {
    // A nonce that repeated could be reused by markup from an earlier page.
    EXPECT_NE(system_nonce(), system_nonce());
}

}  // namespace
}  // namespace brindmoor::adapters
