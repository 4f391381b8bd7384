/*
 * Draws 1000 ids from one generator and checks their lower-case form, with 4 as version digit and
 * 8, 9, a or b as variant digit; a repeat would leave the set smaller.
 */
#include "adapters/system/uuid_generator.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace brindmoor::adapters {
namespace {

TEST(UuidGenerator, GivesDistinctVersion4Texts) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    UuidGenerator generator;
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const auto id = generator.new_id();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace brindmoor::adapters
