/*
 * Puts a ReloadBudget of three reloads per minute through a table of moments and compares each yes
 * or no with the expected list. The moments are handed in as time points, so no case waits for
 * real time to pass.
 */
#include "shell/reload_budget.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace brindmoor::shell {
namespace {

using namespace std::chrono_literals;
using Clock = ReloadBudget::Clock;

// A budget of three reloads a minute, asked at each moment (seconds from the start)
// when the web process ended: whether the page loads again.
TEST(ReloadBudget, ReloadsAFewTimesWithinAWhileThenStops) {
    struct Case {
        const char* name;
        std::vector<int> ended_at;
        std::vector<bool> reloaded;
    };
    const Case cases[] = {
        {"a single end", {0}, {true}},
        {"three ends in a row", {0, 1, 2}, {true, true, true}},
        {"a fourth end within the minute", {0, 1, 2, 3}, {true, true, true, false}},
        {"ends that keep coming are all refused",
         {0, 1, 2, 3, 4, 30},
         {true, true, true, false, false, false}},
        {"a reload a minute old no longer counts", {0, 1, 2, 60}, {true, true, true, true}},
        {"refusals do not count against the budget",
         {0, 1, 2, 3, 59, 60},
         {true, true, true, false, false, true}},
        {"ends far apart always reload", {0, 70, 140, 210, 280}, {true, true, true, true, true}},
        {"three ends at the same moment", {5, 5, 5, 5}, {true, true, true, false}},
    };
    const Clock::time_point start{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A budget remembers the reloads it granted, so each case needs a fresh one. With ends at
        // 0, 1, 2 and 60, the reload at 0 is a full minute old by 60, which leaves two that count,
        // and the fourth is granted.
        ReloadBudget budget(3, 1min);
        std::vector<bool> reloaded;
        for (const int second : c.ended_at)
            reloaded.push_back(budget.allow_reload(start + std::chrono::seconds(second)));
        EXPECT_EQ(reloaded, c.reloaded);
    }
}

}  // namespace
}  // namespace brindmoor::shell
