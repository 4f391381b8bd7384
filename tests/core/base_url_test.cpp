#include "core/base_url.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace brindmoor::core {
namespace {

struct AcceptCase {
    const char* url;
    bool accepted;

    friend void PrintTo(const AcceptCase& c, std::ostream* os) { *os << '"' << c.url << '"'; }
};

class AcceptableBaseUrlTest : public testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptableBaseUrlTest, HttpsAnywhereHttpOnlyToLoopback) {
    EXPECT_EQ(is_acceptable_base_url(GetParam().url), GetParam().accepted) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, AcceptableBaseUrlTest,
    testing::Values(AcceptCase{"https://api.example.com", true}, AcceptCase{"HTTPS://api.example.com/v1", true},
                    AcceptCase{"https://", false}, AcceptCase{"https:///path", false},
                    AcceptCase{"http://127.0.0.1:8080", true}, AcceptCase{"http://127.1.2.3/x", true},
                    AcceptCase{"http://localhost", true}, AcceptCase{"http://LocalHost:99/", true},
                    AcceptCase{"http://[::1]:4000", true}, AcceptCase{"http://example.com", false},
                    AcceptCase{"http://128.0.0.1", false}, AcceptCase{"http://127.0.0.1.evil.com", false},
                    AcceptCase{"http://127.0.0.1@evil.com", false}, AcceptCase{"http://evil.com#@127.0.0.1", false},
                    AcceptCase{"http://localhost.evil.com", false}, AcceptCase{"http://127.0.0.256", false},
                    AcceptCase{"http://127.0.0.1:80x", false}, AcceptCase{"http://[::2]", false},
                    AcceptCase{"ftp://127.0.0.1", false}, AcceptCase{"", false}, AcceptCase{"/", false},
                    AcceptCase{"api.example.com", false}));

struct BaseUrlCase {
    const char* name;
    std::optional<std::string_view> environment;
    std::string base;

    friend void PrintTo(const BaseUrlCase& c, std::ostream* os) { *os << c.name; }
};

class WebServiceBaseUrlTest : public testing::TestWithParam<BaseUrlCase> {};

TEST_P(WebServiceBaseUrlTest, FollowsTheEnvironmentRule) {
    EXPECT_EQ(web_service_base_url_from(GetParam().environment), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(
    Values, WebServiceBaseUrlTest,
    testing::Values(
        BaseUrlCase{"Unset", std::nullopt, std::string(default_web_service_origin())},
        BaseUrlCase{"AsSet", "https://tones.example.com/base", "https://tones.example.com/base"},
        BaseUrlCase{"TrailingSlashesRemoved", "https://tones.example.com//", "https://tones.example.com"},
        BaseUrlCase{"NothingElseTrimmed", "https://tones.example.com/ ", "https://tones.example.com/ "},
        BaseUrlCase{"LoopbackHttp", "http://127.0.0.1:5000/", "http://127.0.0.1:5000"},
        // Kept from clear-text transport and from unusable values: the built-in origin serves.
        BaseUrlCase{"RemoteHttpRefused", "http://tones.example.com", std::string(default_web_service_origin())},
        BaseUrlCase{"SlashAloneRefused", "/", std::string(default_web_service_origin())},
        BaseUrlCase{"InvalidUtf8Ignored", "https://\xFF.example.com", std::string(default_web_service_origin())}),
    [](const auto& info) { return info.param.name; });

TEST(WebServiceBaseUrl, BuiltInOriginIsHttpsWithoutTrailingSlash) {
    const auto origin = default_web_service_origin();
    EXPECT_TRUE(origin.starts_with("https://"));
    EXPECT_FALSE(origin.ends_with("/"));
}

TEST(WebServiceBaseUrl, ReadsTheVariableAtEveryCall) {
    ASSERT_EQ(::setenv("BRINDMOOR_WEB_API_URL", "https://one.example.com/", 1), 0);
    EXPECT_EQ(web_service_base_url(), "https://one.example.com");
    ASSERT_EQ(::setenv("BRINDMOOR_WEB_API_URL", "https://two.example.com", 1), 0);
    EXPECT_EQ(web_service_base_url(), "https://two.example.com");
    ASSERT_EQ(::unsetenv("BRINDMOOR_WEB_API_URL"), 0);
    EXPECT_EQ(web_service_base_url(), default_web_service_origin());
}

TEST(BaseUrlOrDefault, UsesAcceptableOverridesExactlyAsSet) {
    EXPECT_EQ(base_url_or_default("https://x.example.com/", "https://d.example.com"), "https://x.example.com/");
    EXPECT_EQ(base_url_or_default("http://x.example.com", "https://d.example.com"), "https://d.example.com");
    EXPECT_EQ(base_url_or_default(std::nullopt, "https://d.example.com"), "https://d.example.com");
}

}  // namespace
}  // namespace brindmoor::core
