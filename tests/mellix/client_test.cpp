/*
 * Sends chat and poll requests through AgentClient to a scripted agent and checks both the reply
 * and what went over the wire. A test first queues the agent's answers, then runs the exchange on
 * the rig, then reads the recorded requests. Credentials come from the rig's auth object, which
 * tests change to act out a signed-out user or a refused token.
 */
#include "mellix/client.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "adapters/mellix_http/mellix_http.hpp"
#include "adapters/http/curl_http_client.hpp"
#include "mellix/timer_clock.hpp"
#include "support/mellix/assistant_rig.hpp"

namespace brindmoor::mellix {
namespace {

using test::answer;
using test::RecordedRequest;
using testing::ElementsAre;
using testing::Pair;

// Encoding works on UTF-8 bytes, so é becomes two escapes. A space is %20, not a plus sign, and
// the hex digits are capitals.
TEST(PercentEncode, KeepsUnreservedAsciiOnly) {
    EXPECT_EQ(percent_encode("a b/c"), "a%20b%2Fc");
    EXPECT_EQ(percent_encode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(percent_encode("é&=+"), "%C3%A9%26%3D%2B");
}

// The rig must stay declared before the client: members are built in order, and the client's
// initialiser reads the rig's URL, port, auth and timers.
struct ClientFixture : testing::Test {
    test::AssistantRig rig;
    AgentClient client{rig.agent.hub_url(), rig.port, rig.auth, std::make_shared<TimerAssistantClock>(rig.loop.timers())};

    template <class F>
    AgentClient::Reply run(F exchange) {
        return rig.run(std::move(exchange));
    }

    AgentClient::Reply chat() {
        return run([this] { return client.post_chat("hello", SystemContext{{}, "en-US"}, "s1"); });
    }
};

TEST_F(ClientFixture, SortsStatusesIntoFailureKinds) {
    const std::pair<unsigned, AssistantErrorKind> cases[] = {
        {429, AssistantErrorKind::RateLimited}, {500, AssistantErrorKind::Unavailable},
        {502, AssistantErrorKind::Unavailable}, {503, AssistantErrorKind::Unavailable},
        {404, AssistantErrorKind::Failed},      {400, AssistantErrorKind::Failed},
        {302, AssistantErrorKind::Failed},
    };
    // The body is a good answer each time, so the status alone must decide the kind.
    for (const auto& [status, kind] : cases) {
        rig.agent.script_chat(answer(test::done_text("x"), status));
        const auto reply = chat();
        ASSERT_FALSE(reply) << status;
        EXPECT_EQ(reply.error().kind, kind) << status;
    }
}

TEST_F(ClientFixture, AnAnswerThatIsNoEnvelopeIsAFailure) {
    // One body is not JSON, one has a status without a response_type, and one has the reverse;
    // each lacks something the envelope needs.
    for (const char* body : {"<html>", R"({"status":"done"})", R"({"response_type":"text"})"}) {
        rig.agent.script_chat(answer(body));
        const auto reply = chat();
        ASSERT_FALSE(reply) << body;
        EXPECT_EQ(reply.error().kind, AssistantErrorKind::Failed) << body;
    }
    // Success is not tied to status 200: a 201 with a good envelope is an answer too.
    rig.agent.script_chat(answer(test::done_text("fine"), 201));
    EXPECT_TRUE(chat());
}

TEST_F(ClientFixture, ChatCarriesTheCredentialsAndTheBody) {
    rig.agent.script_chat(answer(test::done_text("x")));
    ASSERT_TRUE(chat());
    const RecordedRequest request = rig.agent.chats().at(0);
    EXPECT_EQ(request.target, "/v2/agent_hub/chat");
    EXPECT_EQ(request.header("Authorization"), "JWT token-1");
    EXPECT_EQ(request.header("PG-User-Id"), "user-7");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Accept"), "*/*");
    EXPECT_THAT(request.body, testing::HasSubstr(R"("session_id":"s1"},"user":{"user_id":"user-7","chat_input":"hello"})"));
}

// The user id and the token are taken away in turn, since either one missing must stop the chat
// before a request leaves.
TEST_F(ClientFixture, SignedOutSendsNothing) {
    rig.auth->user_id.reset();
    EXPECT_EQ(chat().error().kind, AssistantErrorKind::SessionExpired);
    rig.auth->user_id = "user-7";
    rig.auth->token.reset();
    EXPECT_EQ(chat().error().kind, AssistantErrorKind::SessionExpired);
    EXPECT_TRUE(rig.agent.requests().empty());
}

struct RenewalCase {
    std::vector<unsigned> statuses;
    std::vector<bool> renewals;
    std::size_t requests;
    bool answered;
};

TEST_F(ClientFixture, RenewsTheTokenOnceAfterARefusal) {
    const RenewalCase cases[] = {
        {{401, 200}, {true}, 2, true},
        {{401, 401}, {true}, 2, false},
        {{401}, {false}, 1, false},
    };
    // The agent's log grows across the cases, so each count is a difference: the totals 2, 4 and 5
    // mean 2, 2 and 1 requests.
    std::size_t before = 0;
    for (const auto& [statuses, renewals, requests, answered] : cases) {
        // Each case starts from token-1 again, so a token-2 in the second request shows that this
        // case's renewal was used.
        rig.auth->token = "token-1";
        rig.auth->renewals = renewals;
        rig.auth->renewals_asked = 0;
        for (const unsigned status : statuses) rig.agent.script_chat(answer(test::done_text("x"), status));
        const auto reply = chat();
        EXPECT_EQ(reply.has_value(), answered);
        if (!reply) { EXPECT_EQ(reply.error().kind, AssistantErrorKind::SessionExpired); }
        const auto sent = rig.agent.requests();
        ASSERT_EQ(sent.size() - before, requests);
        if (requests == 2) { EXPECT_EQ(sent.back().header("Authorization"), "JWT token-2"); }
        before = sent.size();
    }
}

// poll_request builds a request without credentials, and send_authorized adds them. Cache-Control
// therefore comes first in the order checked below.
TEST_F(ClientFixture, PollAsksWithoutCacheBeforeTheCredentials) {
    const HttpRequest poll = client.poll_request("a b/c", "sé");
    EXPECT_EQ(poll.url, rig.agent.hub_url() + "/response?app_name=DURUD&result_id=a%20b%2Fc&session_id=s%C3%A9");
    EXPECT_FALSE(poll.body);
    rig.agent.script_poll(answer(test::done_text("x")));
    ASSERT_TRUE(run([&] { return client.send_authorized(poll); }));
    const RecordedRequest sent = rig.agent.polls().at(0);
    std::vector<std::string> names;
    // Host is skipped because it belongs to the transport, not to the headers under test.
    for (const auto& [name, value] : sent.headers) {
        if (name != "Host") names.push_back(name);
    }
    EXPECT_THAT(names, ElementsAre("Cache-Control", "Authorization", "PG-User-Id", "Content-Type", "Accept"));
    EXPECT_TRUE(sent.body.empty());
}

}  // namespace
}  // namespace brindmoor::mellix
