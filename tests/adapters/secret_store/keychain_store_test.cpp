#include "adapters/secret_store/keychain_store.hpp"

#include <gtest/gtest.h>

namespace brindmoor::adapters {
namespace {

struct KeychainFixture : testing::Test {
    KeychainStore store{"com.brindmoor.tones"};
};

TEST_F(KeychainFixture, StoresReadsReplacesAndDeletes) {
    EXPECT_EQ(store.get("pg_access_token"), std::nullopt);

    ASSERT_TRUE(store.set("pg_access_token", "first"));
    EXPECT_EQ(store.get("pg_access_token"), "first");

    ASSERT_TRUE(store.set("pg_access_token", "second"));
    EXPECT_EQ(store.get("pg_access_token"), "second");

    ASSERT_TRUE(store.remove("pg_access_token"));
    EXPECT_EQ(store.get("pg_access_token"), std::nullopt);
}

TEST_F(KeychainFixture, DeletingAMissingEntrySucceeds) {
    EXPECT_TRUE(store.remove("never_stored"));
}

TEST_F(KeychainFixture, KeysAndServicesAreSeparateEntries) {
    KeychainStore other_app("com.example.other");
    ASSERT_TRUE(store.set("a", "1"));
    ASSERT_TRUE(store.set("b", "2"));
    ASSERT_TRUE(other_app.set("a", "other"));

    EXPECT_EQ(store.get("a"), "1");
    EXPECT_EQ(store.get("b"), "2");
    EXPECT_EQ(other_app.get("a"), "other");
    EXPECT_EQ(other_app.get("b"), std::nullopt);

    ASSERT_TRUE(store.remove("a"));
    EXPECT_EQ(other_app.get("a"), "other");
}

TEST_F(KeychainFixture, ValuesComeBackByteForByte) {
    const std::string token = "eyJhbGciOi.J9\xC3\xA9\xF0\x9F\x8E\xB8 \"quoted\"\n";
    ASSERT_TRUE(store.set("token", token));
    EXPECT_EQ(store.get("token"), token);
    ASSERT_TRUE(store.set("empty", ""));
    EXPECT_EQ(store.get("empty"), "");
}

TEST_F(KeychainFixture, AnotherStoreObjectFindsTheSameEntry) {
    ASSERT_TRUE(store.set("pg_refresh_token", "r1"));
    EXPECT_EQ(KeychainStore("com.brindmoor.tones").get("pg_refresh_token"), "r1");
}

}  // namespace
}  // namespace brindmoor::adapters
