/*
 * Checks when a token is due for renewal and the Base64 decoding this rests on. Tokens are built
 * around a chosen payload and compared with a fixed clock, so the results do not depend on the
 * time of the run. A token whose expiry cannot be read is expected to need no renewal.
 */
#include "toneharbor/token_expiry.hpp"

#include <gtest/gtest.h>

#include "token_text.hpp"
#include "toneharbor/base64url.hpp"

namespace brindmoor::toneharbor {
namespace {

using testing::token_expiring_at;
using testing::token_with_payload;

constexpr double kNow = 1'700'000'000.0;

struct ExpiryCase {
    const char* name;
    std::string token;
    bool needs_renewal;
};

TEST(TokenExpiry, RenewsWithinTheMarginOnlyWhenTheExpiryCanBeRead) {
    // The margin is 300 seconds and exclusive: 299.5 left renews, exactly 300 does not. The
    // signature part may be missing. The padded row encodes 10 bytes, one more than a multiple of
    // three, hence its two padding signs.
    const ExpiryCase cases[] = {
        {"299.5 s left", token_expiring_at("1700000299.5"), true},
        {"exactly 300 s left", token_expiring_at("1700000300"), false},
        {"an hour left", token_expiring_at("1700003600"), false},
        {"already expired", token_expiring_at("1699999000"), true},
        {"negative exp", token_expiring_at("-5"), true},
        {"exp as a fraction far ahead", token_expiring_at("1700009999.25"), false},
        {"no dot", "abcdef", false},
        {"only one dot, payload after it", "header." + base64url_encode("{\"exp\":1}"), true},
        {"payload with +", "h.eyJl+HAiOjF9.s", false},
        {"payload with /", "h.eyJl/HAiOjF9.s", false},
        {"payload not JSON", token_with_payload("exp=1"), false},
        {"payload a JSON array", token_with_payload("[1]"), false},
        {"no exp", token_with_payload("{\"sub\":\"u\"}"), false},
        {"exp as a string", token_with_payload("{\"exp\":\"1\"}"), false},
        {"white space after the payload JSON", token_with_payload("{\"exp\":1} \n"), true},
        {"padded payload", "h." + base64url_encode("{\"exp\":-1}") + "==.s", true},
        {"text after the payload JSON", token_with_payload("{\"exp\":1}x"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(token_expiry(c.token, kNow), c.needs_renewal) << c.name;
}

TEST(Base64Url, DecodesWithOrWithoutPaddingAndRejectsLeftoverBits) {
    EXPECT_EQ(base64url_decode("YWI"), "ab");
    EXPECT_EQ(base64url_decode("YWI="), "ab");
    EXPECT_EQ(base64url_decode("YQ=="), "a");
    EXPECT_EQ(base64url_decode("YQ"), "a");
    EXPECT_EQ(base64url_decode("YR"), std::nullopt);  // the last character's spare bits are set
    EXPECT_EQ(base64url_decode("Y"), std::nullopt);
    EXPECT_EQ(base64url_decode("YQ=a"), std::nullopt);
    // The bits 11111011 11111111 split into 62, 63 and, filled up with two zeros, 60: the
    // characters "-", "_" and "8".
    EXPECT_EQ(base64url_encode("\xfb\xff"), "-_8");
}

}  // namespace
}  // namespace brindmoor::toneharbor
