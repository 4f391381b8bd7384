#include "adapters/secret_store/keychain_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace brindmoor::adapters {
namespace {

using testing::StartsWith;

// No bus at that address, hence no Secret Service. Set before the first use,
// since the library keeps its connection for the rest of the process.
struct NoSecretService : testing::Test {
    NoSecretService() { ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brindmoor-bus", 1); }
    KeychainStore store{"com.brindmoor.tones"};
};

TEST_F(NoSecretService, GetGivesNone) {
    const auto got = store.get("pg_refresh_token");
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, std::nullopt);
}

TEST_F(NoSecretService, SetAndRemoveFailAsUnavailable) {
    const auto stored = store.set("pg_refresh_token", "secret");
    ASSERT_FALSE(stored);
    EXPECT_FALSE(stored.error().was_interrupted());
    EXPECT_THAT(stored.error().message, StartsWith("Keychain unavailable: "));
    EXPECT_GT(stored.error().message.size(), std::string("Keychain unavailable: ").size());

    const auto removed = store.remove("pg_refresh_token");
    ASSERT_FALSE(removed);
    EXPECT_FALSE(removed.error().was_interrupted());
    EXPECT_THAT(removed.error().message, StartsWith("Keychain unavailable: "));
}

}  // namespace
}  // namespace brindmoor::adapters
