#include "shell/link_inbox.hpp"

#include <gtest/gtest.h>

namespace brindmoor::shell {
namespace {

using Links = std::vector<std::string>;

TEST(LinkInbox, HoldsLinksUntilThePageReadsThemThenPassesThemOn) {
    LinkInbox inbox;
    EXPECT_EQ(inbox.arrive({"brindmoor://tone/start"}), Links{});
    // A second start while the page still loads: nobody hears an event yet.
    EXPECT_EQ(inbox.arrive({"brindmoor://tone/a", "brindmoor://tone/b"}), Links{});
    EXPECT_EQ(inbox.arrive({}), Links{});

    EXPECT_EQ(inbox.read_by_page(),
              (Links{"brindmoor://tone/start", "brindmoor://tone/a", "brindmoor://tone/b"}));
    EXPECT_EQ(inbox.arrive({"brindmoor://tone/c"}), Links{"brindmoor://tone/c"});
    // A page that loads again reads what the program started with, not what it already heard as events.
    EXPECT_EQ(inbox.read_by_page(),
              (Links{"brindmoor://tone/start", "brindmoor://tone/a", "brindmoor://tone/b"}));
}

}  // namespace
}  // namespace brindmoor::shell
