/*
 * Resolves request paths against the small fixture table and checks the body, content type and
 * policy that come back. A path that names no asset gets the page, so that client-side routes such
 * as /tone/abc load the application. The policy goes with the page and not with scripts or styles,
 * and the page's script hash is added to it. Further tests build tables of their own for a missing
 * page and for damaged text.
 */
#include "adapters/web_server/asset_resolver.hpp"

#include <gtest/gtest.h>

#include "adapters/web_server/asset_fixture.hpp"

namespace brindmoor::adapters {
namespace {

using testing::AssetFixture;
constexpr std::string_view kPolicy = "default-src 'self'; style-src 'self' 'unsafe-inline'";
// The base policy has no script-src, so the resolver appends one with 'self' and the hash recorded
// for the page.
const std::string kPagePolicy = "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self' " +
                                std::string(testing::kScriptHash);

struct PathCase {
    const char* path;
    std::string_view body;
    const char* content_type;
    bool has_policy;
};

class ResolverTest : public ::testing::TestWithParam<PathCase> {
  protected:
    AssetFixture fixture;
    AssetResolver resolver{fixture.table(), std::string(kPolicy), [] { return 7u; }};
};

// The page and its policy are checked together, since a fallback answer must carry the same header
// as /index.html itself.
TEST_P(ResolverTest, ServesTheFileOrFallsBackToThePage) {
    const PathCase& c = GetParam();
    const auto asset = resolver.resolve(c.path);
    ASSERT_TRUE(asset.has_value()) << c.path;
    EXPECT_EQ(asset->body, c.body) << c.path;
    EXPECT_EQ(asset->content_type, c.content_type) << c.path;
    if (c.has_policy) {
        EXPECT_EQ(asset->policy, kPagePolicy) << c.path;
    } else {
        EXPECT_FALSE(asset->policy.has_value()) << c.path;
    }
}

// Paths are percent-decoded before the lookup, so %69ndex finds the script, and one trailing slash
// is ignored. /INDEX.HTML matches no key, as case counts, and reaches the page through the
// fallback. A missing .css file also comes back as text/html, since the type follows the page that
// is served. Bytes that are not UTF-8 after decoding fall back too.
INSTANTIATE_TEST_SUITE_P(
    Paths, ResolverTest,
    ::testing::Values(PathCase{"/", testing::kPage, "text/html", true},
                      PathCase{"", testing::kPage, "text/html", true},
                      PathCase{"/index.html", testing::kPage, "text/html", true},
                      PathCase{"/index", testing::kPage, "text/html", true},
                      PathCase{"/index%2Ehtml", testing::kPage, "text/html", true},
                      PathCase{"/library", testing::kPage, "text/html", true},
                      PathCase{"/library/", testing::kPage, "text/html", true},
                      PathCase{"/tone/abc", testing::kPage, "text/html", true},
                      PathCase{"/assets/missing.css", testing::kPage, "text/html", true},
                      PathCase{"/INDEX.HTML", testing::kPage, "text/html", true},
                      PathCase{"/assets/index-abcd1234.js", testing::kScript, "text/javascript", false},
                      PathCase{"/assets/index-efgh5678.css", testing::kStyle, "text/css", false},
                      PathCase{"/assets/index-efgh5678.css/", testing::kStyle, "text/css", false},
                      PathCase{"/assets/%69ndex-abcd1234.js", testing::kScript, "text/javascript", false},
                      PathCase{"/%FF%FE", testing::kPage, "text/html", true}));

TEST(Resolver, WithoutAPolicyServesThePageWithoutAHeader) {
    AssetFixture fixture;
    // The page entry still has its hash, but without a base policy there is nothing to append it
    // to.
    const AssetResolver resolver(fixture.table(), std::nullopt);
    const auto asset = resolver.resolve("/");
    ASSERT_TRUE(asset.has_value());
    EXPECT_FALSE(asset->policy.has_value());
}

TEST(Resolver, AnswersNothingWhenNoCandidateExists) {
    const auto script = testing::brotli_encode(testing::kScript);
    // Has no /index.html, so the fallback itself finds nothing and the result is empty rather than
    // an error page.
    const AssetEntry entries[] = {{"/app.js", script, {}}};
    const AssetResolver resolver(AssetTable(entries), std::nullopt);
    EXPECT_FALSE(resolver.resolve("/missing").has_value());
    EXPECT_TRUE(resolver.resolve("/app.js").has_value());
}

TEST(Resolver, ReplacesInvalidUtf8InAPage) {
    // The literal is split because a hex escape takes every hex digit that follows: "\xFFb" would
    // be read as one oversized character. The byte 0xFF is never valid in UTF-8 and turns into
    // U+FFFD, the three bytes EF BF BD.
    const auto page = testing::brotli_encode(
        "<!DOCTYPE html><p>a\xFF"
        "b</p>");
    const AssetEntry entries[] = {{"/index.html", page, {}}};
    const AssetResolver resolver(AssetTable(entries), std::nullopt);
    const auto asset = resolver.resolve("/");
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->body,
              "<!DOCTYPE html><p>a\xEF\xBF\xBD"
              "b</p>");
}

}  // namespace
}  // namespace brindmoor::adapters
