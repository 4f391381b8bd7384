#include "shell/link_inbox.hpp"

#include <gtest/gtest.h>

namespace brindmoor::shell {
namespace {

using Links = std::vector<std::string>;

// A reload or navigation as the web view reports it: the load starts, then commits.
void load_new_page(LinkInbox& inbox) {
    inbox.follow(PageLoad::started);
    inbox.follow(PageLoad::committed);
}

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

    load_new_page(inbox);
    EXPECT_EQ(inbox.read_by_page(), Links{});
}

TEST(LinkInbox, LinksThatArriveWhileAPageLoadsAreHeldForThatPage) {
    LinkInbox inbox;
    EXPECT_EQ(inbox.read_by_page(), Links{});

    // Once the new page replaced it, the page that listened is gone: nobody would hear an event.
    load_new_page(inbox);
    EXPECT_EQ(inbox.arrive({"brindmoor://tone/during"}), Links{});
    EXPECT_EQ(inbox.read_by_page(), Links{"brindmoor://tone/during"});
    EXPECT_EQ(inbox.arrive({"brindmoor://tone/after"}), Links{"brindmoor://tone/after"});
}

TEST(LinkInbox, ALinkHeldForAPageThatNeverReadItWaitsForTheNextPage) {
    LinkInbox inbox;
    EXPECT_EQ(inbox.arrive({"brindmoor://tone/early"}), Links{});
    load_new_page(inbox);  // the first page went before it read its links
    load_new_page(inbox);
    EXPECT_EQ(inbox.read_by_page(), Links{"brindmoor://tone/early"});
}

// Only a page that is gone stops listening: one a committed load replaced, or one
// whose process ended. Until then the page that runs hears new links at once.
TEST(LinkInbox, LinksGoToThePageThatRunsUntilItIsGone) {
    struct Case {
        const char* name;
        std::vector<PageLoad> steps;
        bool page_replaced;
    };
    const Case cases[] = {
        {"a load on its way that never commits", {PageLoad::started}, false},
        {"a load that fails before it commits", {PageLoad::started, PageLoad::finished}, false},
        {"a load that commits", {PageLoad::started, PageLoad::committed}, true},
        {"a load that commits and ends", {PageLoad::started, PageLoad::committed, PageLoad::finished}, true},
        {"the page's process ended", {PageLoad::gone}, true},
        {"the page's process ended and the page is loaded again",
         {PageLoad::gone, PageLoad::started, PageLoad::committed, PageLoad::finished},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkInbox inbox;
        inbox.arrive({"brindmoor://tone/start"});
        ASSERT_EQ(inbox.read_by_page(), Links{"brindmoor://tone/start"});
        for (const PageLoad step : c.steps) inbox.follow(step);

        if (c.page_replaced) {
            EXPECT_EQ(inbox.arrive({"brindmoor://tone/new"}), Links{});
            EXPECT_EQ(inbox.read_by_page(), Links{"brindmoor://tone/new"});
        } else {
            EXPECT_EQ(inbox.arrive({"brindmoor://tone/new"}), Links{"brindmoor://tone/new"});
            EXPECT_EQ(inbox.read_by_page(), Links{"brindmoor://tone/start"});
        }
    }
}

// The page that runs while a new one loads may read its links then: that makes it,
// not the page on its way, the one that listens.
TEST(LinkInbox, AReadBeforeTheNewPageCommitsIsThePageBeforeIt) {
    LinkInbox inbox;
    inbox.arrive({"brindmoor://tone/start"});
    inbox.follow(PageLoad::started);
    EXPECT_EQ(inbox.read_by_page(), Links{"brindmoor://tone/start"});
    inbox.follow(PageLoad::committed);

    EXPECT_EQ(inbox.arrive({"brindmoor://tone/new"}), Links{});
    EXPECT_EQ(inbox.read_by_page(), Links{"brindmoor://tone/new"});
    EXPECT_EQ(inbox.arrive({"brindmoor://tone/later"}), Links{"brindmoor://tone/later"});
}

}  // namespace
}  // namespace brindmoor::shell
