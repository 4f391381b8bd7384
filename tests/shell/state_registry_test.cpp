/*
 * Checks that the registry holds one shared object per type: the first one managed stays, a second
 * of the same type is refused with false, and a lookup of a type that was not managed gives null.
 */
#include "shell/state_registry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brindmoor::shell {
namespace {

struct Paths {
    std::vector<std::string> files;
};

TEST(StateRegistry, KeepsTheFirstObjectOfEachTypeAndAnswersNullForMissingTypes) {
    StateRegistry registry;
    EXPECT_EQ(registry.try_get<Paths>(), nullptr);

    auto first = std::make_shared<Paths>(Paths{{"a"}});
    EXPECT_TRUE(registry.manage(first));
    EXPECT_FALSE(registry.manage(std::make_shared<Paths>(Paths{{"b"}})));
    EXPECT_EQ(registry.try_get<Paths>(), first);
    EXPECT_EQ(registry.try_get<std::string>(), nullptr);
}

}  // namespace
}  // namespace brindmoor::shell
