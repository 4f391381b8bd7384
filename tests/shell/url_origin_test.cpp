/*
 * Checks the parsing of a URL into scheme, host and port, and the writing of an origin back to
 * text. A case pairs a URL with the origin expected of it, or with nullopt where the parser must
 * refuse.
 */
#include "shell/url_origin.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace brindmoor::shell {
namespace {

struct OriginCase {
    const char* url;
    std::optional<UrlOrigin> origin;
};

class UrlOriginTest : public testing::TestWithParam<OriginCase> {};

TEST_P(UrlOriginTest, ParsesSchemeHostAndPortExactly) {
    EXPECT_EQ(parse_url_origin(GetParam().url), GetParam().origin) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, UrlOriginTest,
    testing::Values(OriginCase{"http://localhost:14701/index.html", UrlOrigin{"http", "localhost", 14701}},
                    OriginCase{"http://localhost:14701", UrlOrigin{"http", "localhost", 14701}},
                    OriginCase{"http://localhost:14701?q#f", UrlOrigin{"http", "localhost", 14701}},
                    OriginCase{"Http://LocalHost/", UrlOrigin{"http", "localhost", 80}},
                    OriginCase{"https://example.com/a", UrlOrigin{"https", "example.com", 443}},
                    OriginCase{"http://[::1]:14701/", UrlOrigin{"http", "[::1]", 14701}},
                    OriginCase{"http://[::1]/", UrlOrigin{"http", "[::1]", 80}},
                    OriginCase{"http://a@localhost:14701/", std::nullopt},
                    OriginCase{"http://localhost:99999/", std::nullopt},
                    OriginCase{"http://localhost:/", std::nullopt},
                    OriginCase{"http://localhost:+80/", std::nullopt},
                    OriginCase{"http:///path", std::nullopt}, OriginCase{"ftp://host/", std::nullopt},
                    OriginCase{"localhost:14701", std::nullopt}, OriginCase{"about:blank", std::nullopt},
                    OriginCase{"", std::nullopt}));

TEST(UrlOrigin, WritesSchemeHostAndPort) {
    EXPECT_EQ(to_string(UrlOrigin{"http", "localhost", 14701}), "http://localhost:14701");
}

}  // namespace
}  // namespace brindmoor::shell
