// The history store against the loopback conversation service.

#include "mellix/history_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/mellix/assistant_rig.hpp"

namespace brindmoor::mellix {
namespace {

using test::answer;
using test::StoredConversation;
using testing::ElementsAre;

// All trailing slashes go, not just one, so the joined path never starts with a double slash. The
// null collaborators suffice because nothing is sent.
TEST(HistoryStore, BaseUrlLosesTrailingSlashes) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://web.example", "https://web.example/api/conversations"},
        {"https://web.example///", "https://web.example/api/conversations"},
        {"", "/api/conversations"},
        {"/", "/api/conversations"},
    };
    for (const auto& [base, expected] : cases) EXPECT_EQ(HistoryStore(base, nullptr, nullptr).base_url(), expected);
}

// The store is a reference into the rig, so the rig must come first and live as long. Tests reach
// the tokens and the service behind the store through the same rig.
struct StoreFixture : testing::Test {
    test::AssistantRig rig;
    HistoryStore& store = *rig.history;

    template <class F>
    auto run(F task) {
        return rig.run(std::move(task));
    }
    // Capturing the id by reference works because run returns the finished result, so the
    // parameter outlives the task.
    HistoryStore::Result<ConversationDetail> load(std::int64_t id) {
        return run([&] { return store.load_conversation(id); });
    }
    HistoryStore::Result<void> rename(std::int64_t id, std::string title) {
        return run([&] { return store.rename_conversation(id, title); });
    }
};

// A missing token is treated like a refused one: renewal is asked for once, and when it fails the
// call ends as Unauthorized without reaching the service.
TEST_F(StoreFixture, WithoutATokenNothingIsSent) {
    int renewals = 0;
    rig.tokens->wire([]() -> boost::asio::awaitable<std::optional<std::string>> { co_return std::nullopt; },
                     [&renewals]() -> boost::asio::awaitable<bool> {
                         ++renewals;
                         co_return false;
                     });
    EXPECT_EQ(run([&] { return store.list_conversations(); }).error(), HistoryError::Unauthorized);
    EXPECT_EQ(renewals, 1);
    EXPECT_TRUE(rig.conversations.requests().empty());
}

TEST_F(StoreFixture, ARefusedTokenIsRenewedOnce) {
    // Both callbacks share this variable, so the renewal changes what the next token lookup
    // returns, and the second request shows whether the store looked again.
    std::string token = "old";
    rig.tokens->wire([&token]() -> boost::asio::awaitable<std::optional<std::string>> { co_return token; },
                     [&token]() -> boost::asio::awaitable<bool> {
                         token = "new";
                         co_return true;
                     });
    rig.conversations.respond_next("GET", answer("", 401));
    EXPECT_TRUE(run([&] { return store.list_conversations(); }));
    auto sent = rig.conversations.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer old");
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer new");
    // With two refusals queued, the renewed token is refused as well. The store must stop there:
    // two requests from the first call and two from this one make 4.
    rig.conversations.respond_next("GET", answer("", 401));
    rig.conversations.respond_next("GET", answer("", 401));
    EXPECT_EQ(run([&] { return store.list_conversations(); }).error(), HistoryError::Unauthorized);
    EXPECT_EQ(rig.conversations.requests().size(), 4u);
}

TEST_F(StoreFixture, StatusesBecomeTheThreeFailures) {
    rig.conversations.add(1, StoredConversation{"One", {}});
    // Even 201 and 204 are failures for a rename, so success here is narrower than the whole 2xx
    // range.
    const std::pair<unsigned, HistoryError> renames[] = {
        {404, HistoryError::NotFound}, {204, HistoryError::Other}, {201, HistoryError::Other},
        {500, HistoryError::Other},
    };
    for (const auto& [status, error] : renames) {
        rig.conversations.respond_next("PATCH", answer("", status));
        EXPECT_EQ(rename(1, "x").error(), error) << status;
    }
    // A 404 means NotFound only where the call names one conversation. Listing and creating name
    // none, so the same status becomes Other there.
    rig.conversations.respond_next("GET", answer("", 404));
    EXPECT_EQ(run([&] { return store.list_conversations(); }).error(), HistoryError::Other);
    rig.conversations.respond_next("DELETE", answer("", 204));
    EXPECT_EQ(run([&] { return store.delete_conversation(1); }).error(), HistoryError::Other);
    EXPECT_EQ(run([&] { return store.delete_conversation(77); }).error(), HistoryError::NotFound);
    rig.conversations.respond_next("POST", answer("", 404));
    EXPECT_EQ(run([&] { return store.create_conversation("t", {}, store.account()); }).error(), HistoryError::Other);
    EXPECT_EQ(load(99).error(), HistoryError::NotFound);
    // The status is fine but the body has no title or messages, so an unreadable answer also ends
    // as Other.
    rig.conversations.respond_next("GET", answer("{\"id\":1}"));
    EXPECT_EQ(load(1).error(), HistoryError::Other);
}

TEST_F(StoreFixture, LoadsOnceAndKeepsWhatItSaved) {
    rig.conversations.add(5, StoredConversation{"Five",
                                                {{"A", "user", R"({"type":"prompt","text":"x"})"},
                                                 {"a", "user", R"({"type":"prompt","text":"y"})"}}});
    // The two stored messages differ only in the case of their id, so loading keeps the first.
    const auto first = load(5);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->messages.size(), 1u);
    EXPECT_EQ(first->messages[0].content, R"({"type":"prompt","text":"x"})");
    // The service's copy changes behind the store's back. Still seeing the title Five proves that
    // the second load came from the cache, and the later rename must update that cached copy
    // without another GET.
    rig.conversations.add(5, StoredConversation{"Changed", {}});
    EXPECT_EQ(load(5)->title, "Five");
    EXPECT_TRUE(rename(5, "Renamed").has_value());
    EXPECT_EQ(load(5)->title, "Renamed");
    EXPECT_EQ(rig.conversations.requests_with("GET").size(), 1u);

    // A created conversation goes straight into the cache, so loading it leaves the GET count at
    // 1.
    const auto created = run([&] {
        return store.create_conversation("New", {new_chat_message(Role::User, Prompt{"hi"})}, store.account());
    });
    ASSERT_TRUE(created);
    EXPECT_EQ(load(*created)->messages.size(), 1u);
    EXPECT_EQ(rig.conversations.requests_with("GET").size(), 1u);
    // Deleting must also drop the cached copy; otherwise the next load would still find the
    // conversation.
    EXPECT_TRUE(run([&] { return store.delete_conversation(*created); }));
    EXPECT_EQ(load(*created).error(), HistoryError::NotFound);
}

TEST_F(StoreFixture, NothingOfAnEndedAccountIsKeptOrSent) {
    rig.conversations.add(5, StoredConversation{"Five", {}});
    rig.conversations.add(6, StoredConversation{"Six", {}});
    ASSERT_TRUE(load(5));
    // Taken before the account ends, so that it later stands for a chat begun under the old
    // account.
    const HistoryStore::Account first = store.account();
    // A load under way when the account ends is not kept for the next one.
    rig.conversations.hold_next("GET");
    // The order matters here. The load has to reach the service and be held there before
    // forget_account runs, and the answer is released only afterwards. Otherwise the load would
    // finish under the old account and the late arrival would go untested.
    auto loading = rig.loop.spawn([&] { return store.load_conversation(6); });
    rig.loop.run_until_idle();
    ASSERT_TRUE(rig.conversations.wait_until_held());
    store.forget_account();
    rig.conversations.release();
    ASSERT_TRUE(rig.drive([&] { return loading->done(); }));
    const std::vector<ChatMessage> chat{new_chat_message(Role::User, Prompt{"first user's"})};
    // Writes carry the account they were begun for. Once it has ended they fail as Unauthorized,
    // and the empty POST and PUT logs show that the chat never left.
    EXPECT_EQ(run([&] { return store.create_conversation("t", chat, first); }).error(), HistoryError::Unauthorized);
    EXPECT_EQ(run([&] { return store.update_conversation(5, chat, first); }).error(), HistoryError::Unauthorized);
    EXPECT_TRUE(rig.conversations.requests_with("POST").empty());
    EXPECT_TRUE(rig.conversations.requests_with("PUT").empty());
    ASSERT_TRUE(load(5));
    ASSERT_TRUE(load(6));
    // Conversations 5 and 6 were each fetched once before and once after the account ended, which
    // makes 4. A smaller count would mean that something was kept across accounts.
    EXPECT_EQ(rig.conversations.requests_with("GET").size(), 4u);
}

// The update knows only the messages, not the title, so it cannot fill the cache. The load that
// follows needs its own GET and finds the one message the update saved.
TEST_F(StoreFixture, AnUpdateOfAnUncachedConversationCachesNothing) {
    rig.conversations.add(8, StoredConversation{"Eight", {}});
    EXPECT_TRUE(run([&] {
        return store.update_conversation(8, {new_chat_message(Role::User, Prompt{"p"})}, store.account());
    }));
    EXPECT_EQ(load(8)->messages.size(), 1u);
    EXPECT_EQ(rig.conversations.requests_with("GET").size(), 1u);
}

TEST_F(StoreFixture, OnlyRequestsWithABodyNameItsType) {
    rig.conversations.add(3, StoredConversation{"Three", {}});
    ASSERT_TRUE(run([&] { return store.list_conversations(); }));
    ASSERT_TRUE(run([&] { return store.update_conversation(3, {}, store.account()); }));
    ASSERT_TRUE(rename(3, "T"));
    ASSERT_TRUE(run([&] { return store.create_conversation("t", {}, store.account()); }));
    ASSERT_TRUE(run([&] { return store.delete_conversation(3); }));
    std::vector<std::pair<std::string, std::optional<std::string>>> seen;
    for (const auto& request : rig.conversations.requests()) seen.emplace_back(request.method, request.header("Content-Type"));
    // The log follows the order of the calls, so the indexes used below are 1 for PUT, 2 for PATCH
    // and 3 for POST. An absent header is an empty optional, not an empty string.
    EXPECT_THAT(seen, ElementsAre(std::pair{std::string("GET"), std::optional<std::string>()},
                                  std::pair{std::string("PUT"), std::optional<std::string>("application/json")},
                                  std::pair{std::string("PATCH"), std::optional<std::string>("application/json")},
                                  std::pair{std::string("POST"), std::optional<std::string>("application/json")},
                                  std::pair{std::string("DELETE"), std::optional<std::string>()}));
    EXPECT_EQ(rig.conversations.requests()[2].body, R"({"title":"T"})");
    EXPECT_EQ(rig.conversations.requests()[1].body, R"({"messages":[]})");
    EXPECT_EQ(rig.conversations.requests()[3].body, R"({"messages":[],"title":"t"})");
}

}  // namespace
}  // namespace brindmoor::mellix
