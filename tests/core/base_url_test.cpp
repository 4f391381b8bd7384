/*
 * Pins down which base URLs are accepted and what is used in their place when one is refused. The
 * first table checks base_url_refusal alone, the second runs choose_web_service_base_url over
 * environment values, and the last test calls choose_base_url with an explicit default. A
 * BaseUrlChoice pairs the URL to use with an optional reason, which tells why an override was
 * refused.
 */
#include "core/base_url.hpp"

#include <gtest/gtest.h>

namespace brindmoor::core {
namespace {

struct AcceptCase {
    const char* url;
    bool accepted;

    friend void PrintTo(const AcceptCase& c, std::ostream* os) { *os << '"' << c.url << '"'; }
};

class AcceptableBaseUrlTest : public testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptableBaseUrlTest, HttpsAnywhereHttpOnlyToLoopback) {
    EXPECT_EQ(!base_url_refusal(GetParam().url).has_value(), GetParam().accepted) << GetParam().url;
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
    BaseUrlChoice choice;

    friend void PrintTo(const BaseUrlCase& c, std::ostream* os) { *os << c.name; }
};

class WebServiceBaseUrlTest : public testing::TestWithParam<BaseUrlCase> {};

TEST_P(WebServiceBaseUrlTest, FollowsTheEnvironmentRule) {
    EXPECT_EQ(choose_web_service_base_url(GetParam().environment), GetParam().choice);
}

// Taken from the function itself, so the expected rows stay right when the built-in origin
// changes.
const std::string built_in(default_web_service_origin());

// Two trailing slashes are both stripped, but a final space is kept and shields the slash before
// it. Each refused value falls back to built_in and carries its reason; accepted ones carry none.
INSTANTIATE_TEST_SUITE_P(
    Values, WebServiceBaseUrlTest,
    testing::Values(
        BaseUrlCase{"Unset", std::nullopt, {built_in, std::nullopt}},
        BaseUrlCase{
            "AsSet", "https://tones.example.com/base", {"https://tones.example.com/base", std::nullopt}},
        BaseUrlCase{"TrailingSlashesRemoved",
                    "https://tones.example.com//",
                    {"https://tones.example.com", std::nullopt}},
        BaseUrlCase{"NothingElseTrimmed",
                    "https://tones.example.com/ ",
                    {"https://tones.example.com/ ", std::nullopt}},
        BaseUrlCase{"LoopbackHttp", "http://127.0.0.1:5000/", {"http://127.0.0.1:5000", std::nullopt}},
        // Kept from clear-text transport and from unusable values: the built-in origin
        // serves, and the reason is told.
        BaseUrlCase{
            "RemoteHttpRefused",
            "http://tones.example.com",
            {built_in, "plain http:// is allowed only to this computer (localhost, 127.x.x.x or [::1])"}},
        BaseUrlCase{"SlashAloneRefused", "/", {built_in, "it is not an https:// address"}},
        BaseUrlCase{"NoHostRefused", "https:///tones", {built_in, "it names no host"}},
        BaseUrlCase{"InvalidUtf8Refused", "https://\xFF.example.com", {built_in, "it is not valid UTF-8"}}),
    [](const auto& info) { return info.param.name; });

TEST(WebServiceBaseUrl, BuiltInOriginIsHttpsWithoutTrailingSlash) {
    const auto origin = default_web_service_origin();
    EXPECT_TRUE(origin.starts_with("https://"));
    EXPECT_FALSE(origin.ends_with("/"));
}

// Unlike the web service choice, this one keeps the trailing slash. For the refused http override
// only the URL is compared, so the reason's wording is left open here.
TEST(ChooseBaseUrl, UsesAcceptableOverridesExactlyAsSet) {
    EXPECT_EQ(choose_base_url("https://x.example.com/", "https://d.example.com").url,
              "https://x.example.com/");
    EXPECT_EQ(choose_base_url("http://x.example.com", "https://d.example.com").url, "https://d.example.com");
    EXPECT_EQ(choose_base_url(std::nullopt, "https://d.example.com"),
              (BaseUrlChoice{"https://d.example.com", std::nullopt}));
}

}  // namespace
}  // namespace brindmoor::core
