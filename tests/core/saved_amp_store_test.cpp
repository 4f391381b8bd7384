/*
 * Checks how SavedAmpStore keeps an amp's id and name under two keys of a shared
 * MirroredPreferences. The fixture seeds the preferences and records each mirrored text, so the
 * tests see both the stored result and the order of the single writes. The id decides whether an
 * amp counts as saved; the name is optional.
 */
#include "core/mirrored_preferences.hpp"
#include "core/saved_amp_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brindmoor::core {
namespace {

using testing::ElementsAre;

struct SavedAmpFixture : testing::Test {
    std::shared_ptr<MirroredPreferences> start_with(PreferenceMap map) {
        // The writer refers to the fixture, which outlives the store made inside a test body.
        // Seeding writes nothing, so writes holds only later changes.
        return std::make_shared<MirroredPreferences>(std::move(map),
                                                     [this](const std::string& text) { writes.push_back(text); });
    }
    std::vector<std::string> writes;
};

TEST_F(SavedAmpFixture, LoadsIdAndNameWhenBothAreSaved) {
    SavedAmpStore store(start_with({{"DurudSavedPeripheralUUID", "C4:DE:E2:10:20:30"},
                                    {"DurudSavedPeripheralName", "Durud Mini"}}));
    EXPECT_EQ(store.load(), (SavedAmp{"C4:DE:E2:10:20:30", "Durud Mini"}));
}

TEST_F(SavedAmpFixture, NameDefaultsToDurudWhenOnlyTheIdIsSaved) {
    SavedAmpStore store(start_with({{"DurudSavedPeripheralUUID", "C4:DE:E2:10:20:30"}}));
    EXPECT_EQ(store.load(), (SavedAmp{"C4:DE:E2:10:20:30", "Durud"}));
}

TEST_F(SavedAmpFixture, NothingIsSavedWithoutTheId) {
    EXPECT_EQ(SavedAmpStore(start_with({})).load(), std::nullopt);
    EXPECT_EQ(SavedAmpStore(start_with({{"DurudSavedPeripheralName", "Durud Go"}})).load(), std::nullopt);
}

TEST_F(SavedAmpFixture, SaveWritesTheIdThenTheNameAndKeepsOtherKeys) {
    SavedAmpStore store(start_with({{"last_email", "a@b.c"}}));
    store.save("AA:BB:CC:DD:EE:FF", "Durud 40");
    EXPECT_EQ(store.load(), (SavedAmp{"AA:BB:CC:DD:EE:FF", "Durud 40"}));
    // Two changes give two texts. After the first, the id stands without a name, a state that load
    // still accepts with the default name.
    EXPECT_THAT(writes, ElementsAre("{\n  \"DurudSavedPeripheralUUID\": \"AA:BB:CC:DD:EE:FF\",\n  \"last_email\": \"a@b.c\"\n}",
                                    "{\n  \"DurudSavedPeripheralName\": \"Durud 40\",\n"
                                    "  \"DurudSavedPeripheralUUID\": \"AA:BB:CC:DD:EE:FF\",\n  \"last_email\": \"a@b.c\"\n}"));
}

TEST_F(SavedAmpFixture, ClearRemovesTheIdThenTheName) {
    SavedAmpStore store(start_with({{"DurudSavedPeripheralUUID", "AA:BB:CC:DD:EE:FF"},
                                    {"DurudSavedPeripheralName", "Durud Neo"}}));
    store.clear();
    EXPECT_EQ(store.load(), std::nullopt);
    // With the id gone first, the state between the two writes already loads as nothing saved.
    EXPECT_THAT(writes, ElementsAre("{\n  \"DurudSavedPeripheralName\": \"Durud Neo\"\n}", "{}"));
}

}  // namespace
}  // namespace brindmoor::core
