/*
 * Runs KeychainStore against the real Secret Service of the session, so the tests need one running
 * with a default keyring. The fixture builds a new store for each test, but entries live in the
 * keyring and outlast the object, so a key left by one test is still there for the next. The
 * locked-keyring test goes round the store with direct libsecret calls: it stores a token, locks
 * the keyring, counts the entry, tries to remove it and counts again.
 */
#include "adapters/secret_store/keychain_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <memory>

namespace brindmoor::adapters {
namespace {

struct KeychainFixture : testing::Test {
    KeychainStore store{"com.brindmoor.tones"};
};

// Drops the one reference that libsecret's blocking getters hand to their caller. unique_ptr skips
// its deleter for null, so a failed lookup never reaches g_object_unref.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectUnref>;

Owned<SecretService> test_service() {
    Owned<SecretService> service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, nullptr));
    EXPECT_NE(service, nullptr);
    return service;
}

// Locks the default keyring, as the desktop does on a time-out or when the screen locks.
void lock_default_keyring() {
    auto service = test_service();
    Owned<SecretCollection> keyring(secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                                     SECRET_COLLECTION_NONE, nullptr, nullptr));
    ASSERT_NE(keyring, nullptr);
    // A one-node list on the stack: the call only reads it, so there is no node to free and
    // `keyring` keeps its reference.
    GList objects{keyring.get(), nullptr, nullptr};
    // Returns how many objects were locked, hence 1 for the single keyring.
    ASSERT_EQ(secret_service_lock_sync(service.get(), &objects, nullptr, nullptr, nullptr), 1);
    ASSERT_TRUE(secret_collection_get_locked(keyring.get()));
}

// How many items of the application hold `key`, locked ones included, without unlocking.
guint stored_items(const char* key) {
    auto service = test_service();
    // Created without destroy functions, so the table borrows its strings and `key` must stay
    // valid until the search is done.
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>("com.brindmoor.tones"));
    g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(key));
    // Without SECRET_SEARCH_ALL the search would stop at the first match and a duplicate would go
    // uncounted.
    GList* items =
        secret_service_search_sync(service.get(), nullptr, attributes, SECRET_SEARCH_ALL, nullptr, nullptr);
    g_hash_table_unref(attributes);
    const guint count = g_list_length(items);
    g_list_free_full(items, g_object_unref);
    return count;
}

TEST_F(KeychainFixture, StoresReadsReplacesAndDeletes) {
    EXPECT_EQ(store.get("pg_access_token"), std::nullopt);

    ASSERT_TRUE(store.set("pg_access_token", "first"));
    EXPECT_EQ(store.get("pg_access_token"), "first");

    ASSERT_TRUE(store.set("pg_access_token", "second"));
    EXPECT_EQ(store.get("pg_access_token"), "second");

    ASSERT_TRUE(store.remove("pg_access_token"));
    EXPECT_EQ(store.get("pg_access_token"), std::nullopt);
}

TEST_F(KeychainFixture, RemovingFromALockedKeyringNeverClaimsSuccessWhileTheSecretStays) {
    ASSERT_TRUE(store.set("refresh_token", "r1"));
    lock_default_keyring();
    ASSERT_EQ(stored_items("refresh_token"), 1u);

    // Nothing here can answer the unlock prompt (no one types the password), so the
    // removal must fail with a sentence rather than report success with the token left.
    const auto removed = store.remove("refresh_token");
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error().message, "Could not delete from the keychain: the keyring is locked.");
    EXPECT_EQ(stored_items("refresh_token"), 1u);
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
    // Mixes a two-byte and a four-byte UTF-8 sequence with quotes and a final newline, which
    // trimming or re-encoding would change.
    const std::string token = "eyJhbGciOi.J9\xC3\xA9\xF0\x9F\x8E\xB8 \"quoted\"\n";
    ASSERT_TRUE(store.set("token", token));
    EXPECT_EQ(store.get("token"), token);
    // An empty value must stay distinct from a missing entry, for which get gives nullopt.
    ASSERT_TRUE(store.set("empty", ""));
    EXPECT_EQ(store.get("empty"), "");
}

TEST_F(KeychainFixture, AnotherStoreObjectFindsTheSameEntry) {
    ASSERT_TRUE(store.set("pg_refresh_token", "r1"));
    EXPECT_EQ(KeychainStore("com.brindmoor.tones").get("pg_refresh_token"), "r1");
}

}  // namespace
}  // namespace brindmoor::adapters
