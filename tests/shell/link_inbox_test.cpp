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

TEST(LinkInbox, AReloadedPageReadsNoLinkThePageBeforeItRead) {
    LinkInbox inbox;
    inbox.arrive({"brindmoor://tone/start"});
    EXPECT_EQ(inbox.read_by_page(), Links{"brindmoor://tone/start"});
    EXPECT_EQ(inbox.arrive({"brindmoor://tone/heard"}), Links{"brindmoor://tone/heard"});

    inbox.page_load_started();
    EXPECT_EQ(inbox.read_by_page(), Links{});
}

TEST(LinkInbox, LinksThatArriveWhileAPageLoadsAreHeldForThatPage) {
    LinkInbox inbox;
    EXPECT_EQ(inbox.read_by_page(), Links{});

    // From the start of the load the page that listened is going: nobody would hear an event.
    inbox.page_load_started();
    EXPECT_EQ(inbox.arrive({"brindmoor://tone/during"}), Links{});
    EXPECT_EQ(inbox.read_by_page(), Links{"brindmoor://tone/during"});
    EXPECT_EQ(inbox.arrive({"brindmoor://tone/after"}), Links{"brindmoor://tone/after"});
}

TEST(LinkInbox, ALinkHeldForAPageThatNeverReadItWaitsForTheNextPage) {
    LinkInbox inbox;
    EXPECT_EQ(inbox.arrive({"brindmoor://tone/early"}), Links{});
    inbox.page_load_started();  // the first page went before it read its links
    inbox.page_load_started();
    EXPECT_EQ(inbox.read_by_page(), Links{"brindmoor://tone/early"});
}

}  // namespace
}  // namespace brindmoor::shell
