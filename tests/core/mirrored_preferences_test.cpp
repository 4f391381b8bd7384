/*
 * Checks that MirroredPreferences passes the complete map, rendered as JSON text, to its writer
 * after each set or remove. The tests capture those texts in a vector and compare them in order.
 * Reads return the current value, and concurrent changes must reach the writer one at a time.
 */
#include "core/mirrored_preferences.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace brindmoor::core {
namespace {

using testing::ElementsAre;

TEST(MirroredPreferences, EveryChangeMirrorsTheWholeMapInKeyOrder) {
    std::vector<std::string> writes;
    MirroredPreferences preferences({}, [&](const std::string& text) { writes.push_back(text); });

    preferences.set("b", "2");
    preferences.set("a", "1");
    preferences.remove("a");
    preferences.remove("b");

    EXPECT_THAT(writes, ElementsAre("{\n  \"b\": \"2\"\n}", "{\n  \"a\": \"1\",\n  \"b\": \"2\"\n}",
                                    "{\n  \"b\": \"2\"\n}", "{}"));
}

TEST(MirroredPreferences, RemovingAnAbsentKeyStillMirrors) {
    std::vector<std::string> writes;
    MirroredPreferences preferences({{"k", "v"}}, [&](const std::string& text) { writes.push_back(text); });
    preferences.remove("missing");
    EXPECT_THAT(writes, ElementsAre("{\n  \"k\": \"v\"\n}"));
}

TEST(MirroredPreferences, GetCopiesTheCurrentValue) {
    // A null writer is allowed; set and get work without it.
    MirroredPreferences preferences({{"k", "old"}}, nullptr);
    EXPECT_EQ(preferences.get("k"), "old");
    preferences.set("k", "new");
    EXPECT_EQ(preferences.get("k"), "new");
    EXPECT_EQ(preferences.get("other"), std::nullopt);
}

TEST(MirroredPreferences, MirroredTextsFollowTheOrderOfConcurrentChanges) {
    std::vector<std::string> writes;
    MirroredPreferences preferences({}, [&](const std::string& text) { writes.push_back(text); });
    constexpr int per_thread = 200;
    {
        std::jthread first([&] { for (int i = 0; i < per_thread; ++i) preferences.set("first", std::to_string(i)); });
        std::jthread second([&] { for (int i = 0; i < per_thread; ++i) preferences.set("second", std::to_string(i)); });
    }
    // The vector has no lock of its own, so the count holds only if the writer calls are
    // serialised. Both threads have joined here: 2 times 200 changes give 400 texts, and the last
    // one must hold both final values, 199.
    ASSERT_EQ(writes.size(), 2u * per_thread);
    EXPECT_EQ(writes.back(), "{\n  \"first\": \"199\",\n  \"second\": \"199\"\n}");
}

}  // namespace
}  // namespace brindmoor::core
