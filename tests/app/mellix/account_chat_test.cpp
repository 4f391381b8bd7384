// The assistant's chat follows the signed-in account: two accounts, one after the other, in
// one running program, with the real account controller and the loopback services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/mellix/tone_assistant_setup.hpp"
#include "support/mellix/assistant_rig.hpp"
#include "toneharbor/auth_fakes.hpp"

namespace brindmoor::app {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Joins the assistant rig to an account controller by two links: the rig's token provider asks
// auth for tokens and renewals, and end_chats_with_account ties the rig's chat to the account. The
// constructor body runs after all members have been made, so it can use rig and auth although they
// are declared further down.
struct TwoAccounts : ::testing::Test {
    TwoAccounts() {
        rig.tokens->wire([this] { return auth->valid_pg_token(); }, [this] { return auth->force_refresh_pg_token(); });
        end_chats_with_account(*auth, rig.controller);
    }

    // The scripted result must be in place before the sign-in runs. The name serves both as the
    // token and as the start of the e-mail address, so a later request can be traced to its
    // account by its token.
    void sign_in(const std::string& token) {
        account->sign_in = toneharbor::SignInResult{.pg_token = token, .access_token = "a", .refresh_token = "r"};
        ASSERT_TRUE(rig.run([this, token] { return auth->sign_in(token + "@example.com", "pw"); }));
    }
    void sign_out() {
        rig.run([this]() -> boost::asio::awaitable<bool> {
            co_await auth->sign_out();
            co_return true;
        });
    }
    // Scripts both agent answers, the session's opening and then the reply "ok", before
    // submitting, so they are ready when the prompt reaches the agent.
    void ask(const std::string& prompt) {
        rig.agent.script_chat(test::answer(test::session_opened("s")));
        rig.agent.script_chat(test::answer(test::done_text("ok")));
        rig.submit(prompt);
    }
    // The bodies that the conversation service got with the token.
    std::vector<std::string> saved_with(const std::string& token) const {
        std::vector<std::string> bodies;
        for (const auto& request : rig.conversations.requests()) {
            // Keeps the method in front of the body, so a test can tell a POST that creates a
            // conversation from a PUT that updates one.
            if (request.header("Authorization") == "Bearer " + token) bodies.push_back(request.method + " " + request.body);
        }
        return bodies;
    }

    test::AssistantRig rig;
    std::shared_ptr<toneharbor::testing::ScriptedAuthPort> account =
        std::make_shared<toneharbor::testing::ScriptedAuthPort>();
    std::shared_ptr<toneharbor::AuthController> auth = toneharbor::new_auth_controller(
        account, std::make_shared<toneharbor::testing::MapSecretStore>(),
        std::make_shared<toneharbor::testing::MapPreferences>(),
        std::make_shared<toneharbor::testing::FixedClock>(1'700'000'000.0));
};

TEST_F(TwoAccounts, TheNextAccountStartsANewChatAndNothingOfTheFirstIsSavedUnderIt) {
    sign_in("ada");
    ask("Ada's warm blues");
    ASSERT_THAT(saved_with("ada"), ::testing::ElementsAre(::testing::StartsWith("POST ")));

    sign_out();
    // Signing out must itself clear the chat and its server id. If the id stayed, Bob's first save
    // could go to Ada's conversation.
    EXPECT_THAT(rig.state().messages, IsEmpty());
    EXPECT_EQ(rig.state().server_conversation_id, std::nullopt);

    sign_in("bob");
    ask("Bob's fuzz");
    EXPECT_THAT(rig.lines(), ::testing::ElementsAre("Bob's fuzz", "ok"));
    const auto bobs = saved_with("bob");
    ASSERT_THAT(bobs, ::testing::ElementsAre(::testing::StartsWith("POST ")));
    EXPECT_THAT(bobs.front(), Not(HasSubstr("Ada")));
    // With the single POST above, this shows that Bob's chat was saved as a new conversation and
    // not as an update of the earlier one.
    EXPECT_THAT(rig.conversations.requests_with("PUT"), IsEmpty());
}

TEST_F(TwoAccounts, AChatOpenWhenAnotherAccountSignsInEndsWithTheFirst) {
    sign_in("ada");
    ask("Ada's warm blues");
    // There is no sign-out in between, so the change of account alone has to end the open chat.
    sign_in("bob");
    EXPECT_THAT(rig.state().messages, IsEmpty());
    ask("Bob's fuzz");
    EXPECT_THAT(saved_with("bob"), ::testing::Each(Not(HasSubstr("Ada"))));
    EXPECT_THAT(rig.conversations.requests_with("PUT"), IsEmpty());
}

}  // namespace
}  // namespace brindmoor::app
