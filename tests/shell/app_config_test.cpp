/*
 * Pins the values of build_app_config as literals, so that changing one of them also means
 * changing this test.
 */
#include "shell/app_config.hpp"

#include <gtest/gtest.h>

namespace brindmoor::shell {
namespace {

TEST(AppConfig, HoldsTheIdentityAndPolicyOfTheProgram) {
    const AppConfig config = build_app_config();
    EXPECT_EQ(config.product_name, "Brindmoor");
    EXPECT_EQ(config.version, "1.3.1");
    EXPECT_EQ(config.identifier, "com.brindmoor.tones");
    // The length is checked apart from the text: parts of 3, 9 and 5 characters and two dots make
    // 19.
    EXPECT_EQ(config.identifier.size(), 19u);
    EXPECT_EQ(config.development_url, "http://localhost:5173/");
    EXPECT_EQ(config.content_security_policy,
              "default-src 'self' ipc: http://ipc.localhost; img-src 'self' https: data:; style-src 'self' "
              "'unsafe-inline'");
    EXPECT_EQ(config.content_security_policy.size(), 107u);
}

TEST(AppConfig, AnswersOneLinkSchemeAndOneUpdateEndpoint) {
    const AppConfig config = build_app_config();
    EXPECT_EQ(config.link_schemes, std::vector<std::string>{"brindmoor"});
    EXPECT_TRUE(config.updater.active);
    // Only the number of endpoints is pinned, not their addresses.
    EXPECT_EQ(config.updater.endpoints.size(), 1u);
}

}  // namespace
}  // namespace brindmoor::shell
