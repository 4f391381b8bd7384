/*
 * Runs the account client against a scripted loopback server and checks both what it sends and how
 * it reads the answers. A sign-in is a chain of four requests: credentials give a redirect with a
 * code, the code and its verifier give an access token, that token gives a pg token, and the pg
 * token reads the user. A failure in the first three steps ends the chain with an error, while a
 * failed user read only leaves the user fields empty. Other tests call single steps, logout and
 * the redirect parser directly.
 */
#include "adapters/pg_auth/pg_auth_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>

#include "adapters/http/curl_http_client.hpp"
#include "adapters/pg_auth/account_answers.hpp"
#include "adapters/pg_auth/pkce.hpp"
#include "support/http/background_loop.hpp"
#include "support/http/run_await.hpp"
#include "support/http/loopback_http_server.hpp"
#include "toneharbor/url_encoding.hpp"

namespace brindmoor::adapters {
namespace {

using namespace std::chrono_literals;
using test::LoopbackHttpServer;
using test::ScriptedResponse;
using test::run_await;
using toneharbor::PgAuthError;
using toneharbor::PgTokenError;
using toneharbor::PgUser;
using toneharbor::SignInResult;

const OAuthClientSettings kSettings{.client_id = "abcDEF123456", .redirect_uri = "brindmoor-oauth://pg/cb", .scope = "profile"};

// Finds the first "key=" that follows ? or & and decodes everything up to the next &. The "="
// right after the key keeps code_challenge from matching code_challenge_method. A missing key and
// an empty value both give an empty string, and the key goes into the pattern unescaped, so it
// must hold no regex characters.
std::string query_value(const std::string& target, const std::string& key) {
    const std::regex pattern("[?&]" + key + "=([^&]*)");
    std::smatch match;
    return std::regex_search(target, match, pattern) ? toneharbor::form_decode(match[1].str()) : std::string();
}

// The redirect a sign-in answer carries, with the state it was sent (or none).
ScriptedResponse redirect_answer(const std::string& query) {
    // The query is pasted into a JSON string as it is, so it must not contain quotes or
    // backslashes.
    return {.status = 200, .body = R"({"data":{"redirect":"brindmoor-oauth://pg/cb?)" + query + R"("}})"};
}

class PgAuthClientTest : public ::testing::Test {
  protected:
    // The default password holds an ampersand and a space, which must reach the JSON body without
    // form encoding.
    std::expected<SignInResult, PgAuthError> sign_in(std::string email = "ada@example.com",
                                                     std::string password = "p&ss word") {
        return run_await(client.pg_sign_in(std::move(email), std::move(password)));
    }

    // Answers the four sign-in steps; step 1 echoes the state it was sent unless told otherwise.
    void serve_sign_in(std::optional<std::string> state_override = std::nullopt) {
        // The override is captured by value because the handler runs after this function has
        // returned.
        server.set_handler([this, state_override](const test::RecordedRequest& request) -> ScriptedResponse {
            // Without a query, find gives npos and substr keeps the whole target.
            const auto path = request.target.substr(0, request.target.find('?'));
            if (path == "/signin") {
                const std::string state = state_override.value_or(query_value(request.target, "state"));
                // Two codes, of which the first must be used. It decodes to "c+1", so the next
                // request has to encode it again as c%2B1.
                return redirect_answer("code=c%2B1&code=second&state=" + state);
            }
            if (path == "/oauth/authorization") return {.body = R"({"access_token":"at","refresh_token":"rt"})"};
            // This token sits under "data" while the step before answers at the top level, so both
            // shapes are read in one sign-in.
            if (path == "/oauth/pg_token") return {.body = R"({"data":{"token":"pg"}})"};
            if (path == "/user/me") return {.body = R"({"data":{"_id":"u1","email":"ada@pg.com","full_name":null}})"};
            return {.status = 404};
        });
    }

    // Must be declared before the client, whose initializer asks the running server for its
    // address.
    LoopbackHttpServer server;
    PgAuthClient client{std::make_shared<CurlHttpClient>(HttpClientSettings{.timeout = 5s}), server.base_url(),
                        kSettings};
};

TEST(Pkce, MatchesTheRfcExampleAndDrawsFreshValues) {
    // The example pair from RFC 7636: the challenge is the SHA-256 of the verifier in base64url
    // without padding.
    EXPECT_EQ(code_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const PkceValues first = new_pkce_values();
    const PkceValues second = new_pkce_values();
    for (const PkceValues& values : {first, second}) {
        // 43 base64url characters are what 32 bytes give without padding: 256 bits at 6 bits a
        // character, rounded up.
        EXPECT_TRUE(std::regex_match(values.verifier, std::regex("[A-Za-z0-9_-]{43}"))) << values.verifier;
        // 32 hex digits stand for 16 bytes.
        EXPECT_TRUE(std::regex_match(values.state, std::regex("[0-9a-f]{32}"))) << values.state;
        EXPECT_EQ(values.challenge, code_challenge(values.verifier));
    }
    EXPECT_NE(first.verifier, second.verifier);
    EXPECT_NE(first.state, second.state);
}

TEST_F(PgAuthClientTest, SignsInThroughTheFourStepsInOrder) {
    serve_sign_in();
    const auto result = sign_in();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (SignInResult{.pg_token = "pg", .access_token = "at", .refresh_token = "rt",
                                     .user_id = "u1", .email = "ada@pg.com"}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4U);
    // State and challenge are drawn anew for each sign-in, so they are read back from the request
    // and the rest of the target is compared exactly, parameter order included.
    const std::string state = query_value(requests[0].target, "state");
    const std::string challenge = query_value(requests[0].target, "code_challenge");
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/signin?auth_type=web&oauth=1&response_type=code&client_id=abcDEF123456"
                                  "&redirect_uri=brindmoor-oauth%3A%2F%2Fpg%2Fcb&scope=profile&state=" +
                                      state + "&code_challenge=" + challenge + "&code_challenge_method=S256");
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    EXPECT_EQ(requests[0].body, R"({"email":"ada@example.com","password":"p&ss word"})");
    // The leading "?" lets query_value treat a form body like a query, even for its first key.
    const std::string verifier = query_value("?" + requests[1].body, "code_verifier");
    // Ties the two steps together: the verifier sent now must hash to the challenge sent in step
    // 1.
    EXPECT_EQ(code_challenge(verifier), challenge);
    EXPECT_EQ(requests[1].target, "/oauth/authorization");
    EXPECT_EQ(requests[1].header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].body, "client_id=abcDEF123456&code=c%2B1&code_verifier=" + verifier +
                                    "&grant_type=authorization_code&redirect_uri=brindmoor-oauth%3A%2F%2Fpg%2Fcb");
    EXPECT_EQ(requests[2].target, "/oauth/pg_token");
    // Step 3 carries the access token, while step 4 carries the pg token that step 3 returned.
    EXPECT_EQ(requests[2].header("authorization"), "Bearer at");
    EXPECT_EQ(requests[2].body, "{}");
    EXPECT_EQ(requests[3].method, "GET");
    EXPECT_EQ(requests[3].header("authorization"), "Bearer pg");
    EXPECT_FALSE(requests[3].header("user-agent"));
}

TEST_F(PgAuthClientTest, ARedirectWithAnotherStateEndsTheSignInAndOneWithoutStateIsAccepted) {
    // Well formed, but not the state the client sent. The single recorded request shows that the
    // code was never exchanged.
    serve_sign_in("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(sign_in(), std::unexpected(PgAuthError::text("Unexpected response from Parrow Gate.")));
    EXPECT_EQ(server.requests().size(), 1U);

    // Here the redirect has no state at all and its scheme is not the configured one, yet the
    // sign-in goes on. The token answers also swap their nesting compared with serve_sign_in.
    server.set_handler([](const test::RecordedRequest& request) -> ScriptedResponse {
        if (request.target.starts_with("/signin")) return {.body = R"({"redirect":"x-app:/cb?code=k"})"};
        if (request.target == "/oauth/authorization") return {.body = R"({"data":{"access_token":"a","refresh_token":"r"}})"};
        if (request.target == "/oauth/pg_token") return {.body = R"({"token":"pg"})"};
        return {.status = 500};
    });
    const auto accepted = sign_in();
    ASSERT_TRUE(accepted);
    // The user read got a 500, so user_id and email stay empty.
    EXPECT_EQ(*accepted, (SignInResult{.pg_token = "pg", .access_token = "a", .refresh_token = "r"}));
}

TEST_F(PgAuthClientTest, MapsTheFailuresOfEachSignInStep) {
    // The path picks the step whose answer is replaced. The request count includes the failing
    // request, so a count of 2 shows that steps 3 and 4 never ran.
    struct Case {
        const char* name;
        const char* path;
        ScriptedResponse answer;
        PgAuthError error;
        std::size_t requests;
    };
    const auto unexpected = PgAuthError::text("Unexpected response from Parrow Gate.");
    // The same status means different things by step: a 401 is unauthorized in step 1, passes on
    // the server's message in step 2 and becomes a rejected session in step 3. A 500 in step 1
    // gives the message from its JSON body, or the downtime text if the body is not JSON, while in
    // step 3 it is a transport error.
    const Case cases[] = {
        {"step 1 400", "/signin", {.status = 400}, PgAuthError::unauthorized(), 1},
        {"step 1 401", "/signin", {.status = 401}, PgAuthError::unauthorized(), 1},
        {"step 1 403", "/signin", {.status = 403}, PgAuthError::unauthorized(), 1},
        {"step 1 429", "/signin", {.status = 429}, PgAuthError::unauthorized(), 1},
        {"step 1 500 message", "/signin", {.status = 500, .body = R"({"message":"Try later."})"},
         PgAuthError::text("Try later."), 1},
        {"step 1 500 html", "/signin", {.status = 500, .body = "<html>"},
         PgAuthError::text("Parrow Gate API is experiencing downtime."), 1},
        {"step 1 data without redirect", "/signin", {.body = R"({"data":{}})"}, unexpected, 1},
        {"step 1 relative redirect", "/signin", {.body = R"({"redirect":"/cb?code=1"})"}, unexpected, 1},
        {"step 1 no code", "/signin", {.body = R"({"redirect":"x:/cb?state=1"})"}, unexpected, 1},
        {"step 1 304", "/signin", {.status = 304}, PgAuthError::text("Parrow Gate API is experiencing downtime."), 1},
        {"step 2 401", "/oauth/authorization", {.status = 401, .body = R"({"error":"Bad code."})"},
         PgAuthError::text("Bad code."), 2},
        {"step 2 only access token", "/oauth/authorization", {.body = R"({"access_token":"a"})"}, unexpected, 2},
        {"step 3 401", "/oauth/pg_token", {.status = 401}, PgAuthError::text("Parrow Gate rejected the session."), 3},
        {"step 3 500", "/oauth/pg_token", {.status = 500}, PgAuthError::transport(), 3},
    };
    for (const auto& c : cases) {
        // A new server for each case, so its request count starts at zero.
        LoopbackHttpServer local;
        PgAuthClient local_client(std::make_shared<CurlHttpClient>(HttpClientSettings{.timeout = 5s}),
                                  local.base_url(), kSettings);
        local.set_handler([&c](const test::RecordedRequest& request) -> ScriptedResponse {
            const auto path = request.target.substr(0, request.target.find('?'));
            // Checked before the normal answers, so the case's own answer wins for its step.
            if (path == c.path) return c.answer;
            if (path == "/signin") return redirect_answer("code=k");
            if (path == "/oauth/authorization") return {.body = R"({"access_token":"a","refresh_token":"r"})"};
            return {.body = R"({"token":"pg"})"};
        });
        EXPECT_EQ(run_await(local_client.pg_sign_in("e", "p")), std::unexpected(c.error)) << c.name;
        EXPECT_EQ(local.requests().size(), c.requests) << c.name;
    }
}

TEST_F(PgAuthClientTest, AFailingUserReadStillSignsIn) {
    server.set_handler([](const test::RecordedRequest& request) -> ScriptedResponse {
        if (request.target.starts_with("/signin")) return redirect_answer("code=k");
        if (request.target == "/oauth/authorization") return {.body = R"({"access_token":"a","refresh_token":"r"})"};
        if (request.target == "/oauth/pg_token") return {.body = R"({"token":"pg"})"};
        // Only the user read gets here, so the tokens are already in hand when it fails.
        return {.status = 503};
    });
    EXPECT_EQ(sign_in(), (SignInResult{.pg_token = "pg", .access_token = "a", .refresh_token = "r"}));
}

TEST_F(PgAuthClientTest, ReadsTheUserAndTheExchangedToken) {
    struct UserCase {
        ScriptedResponse answer;
        std::expected<PgUser, PgTokenError> user;
    };
    // An answer that can't be used as a user, such as a 304, text that is not JSON, a numeric _id
    // or both _id and id together, gives an empty user and no error. An id alone is accepted. Only
    // a 401 is reported as Unauthorized; a 403 and a body past the cap are Failed.
    const UserCase users[] = {
        {{.status = 304}, PgUser{}},
        {{.body = "not json"}, PgUser{}},
        {{.body = R"({"_id":"a","id":"b"})"}, PgUser{}},
        {{.body = R"({"_id":5})"}, PgUser{}},
        {{.body = R"({"id":"b","email":"e"})"}, PgUser{.id = "b", .email = "e"}},
        {{.status = 403}, std::unexpected(PgTokenError::Failed)},
        {{.status = 401}, std::unexpected(PgTokenError::Unauthorized)},
        {{.body = std::string(kAnswerBodyCap + 1, ' ')}, std::unexpected(PgTokenError::Failed)},
    };
    for (const auto& c : users) {
        server.enqueue(c.answer);
        // The label is cut to 40 characters because one of the bodies is larger than the cap.
        EXPECT_EQ(run_await(client.fetch_user("tok")), c.user) << c.answer.body.substr(0, 40);
    }
    struct TokenCase {
        ScriptedResponse answer;
        std::expected<std::string, PgTokenError> token;
    };
    // Unlike the user read, an answer without a token is a failure here, and so is a 304.
    const TokenCase tokens[] = {
        {{.body = R"({"data":{"token":"t1"}})"}, "t1"},
        {{.body = R"({"token":"t2"})"}, "t2"},
        {{.body = R"({"data":{}})"}, std::unexpected(PgTokenError::Failed)},
        {{.status = 304}, std::unexpected(PgTokenError::Failed)},
        {{.status = 401}, std::unexpected(PgTokenError::Unauthorized)},
    };
    for (const auto& c : tokens) {
        server.enqueue(c.answer);
        EXPECT_EQ(run_await(client.exchange_pg_token("at")), c.token) << c.answer.body;
    }
    // A line break can't go into the authorization header, so the call fails; no answer is queued
    // for it.
    EXPECT_EQ(run_await(client.fetch_user("bad\ntoken")), std::unexpected(PgTokenError::Failed));
}

TEST_F(PgAuthClientTest, LogoutSendsTheTokenAndNeverFails) {
    server.enqueue({.status = 500});
    // Logout hands back nothing to check, so the test looks at the recorded request and at the
    // call returning despite the 500.
    run_await(client.pg_logout("tok"));
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].target, "/logout");
    EXPECT_EQ(server.requests()[0].header("authorization"), "Bearer tok");
    // Nothing listens on this port, so the connection itself fails: logout still returns, while a
    // sign-in reports a transport error.
    PgAuthClient unreachable(std::make_shared<CurlHttpClient>(HttpClientSettings{.timeout = 5s}),
                             "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()), kSettings);
    run_await(unreachable.pg_logout("tok"));
    EXPECT_EQ(run_await(unreachable.pg_sign_in("e", "p")), std::unexpected(PgAuthError::transport()));
}

TEST_F(PgAuthClientTest, LogoutEndsOnceTheStatusIsKnown) {
    server.enqueue(ScriptedResponse::stalling_body(std::string(100, 'x'), 10));
    // The loop runs apart from the test thread, which can then wait on the future with a limit of
    // its own.
    test::BackgroundLoop loop;
    // A long limit: only the head may end the call.
    PgAuthClient patient(std::make_shared<CurlHttpClient>(HttpClientSettings{.timeout = 60s}), server.base_url(),
                         kSettings);
    auto logout = loop.spawn(patient.pg_logout("tok"));
    // 20 s is well below the client's 60 s, so a finished call can't be the client's timeout.
    EXPECT_EQ(logout.wait_for(20s), std::future_status::ready);
    // The client has to close the connection and not leave the rest of the body pending.
    EXPECT_TRUE(server.wait_for([](const test::Traffic& seen) { return seen.dropped_by_client == 1; }));
}

TEST(AccountAnswers, ReadsTheFirstCodeOfAnAbsoluteRedirect) {
    // A plus decodes to a space, and the second code is ignored.
    EXPECT_EQ(read_redirect("app:/x?code=a+b&code=2")->code, "a b");
    // An empty code still counts as present, unlike a missing one.
    EXPECT_EQ(read_redirect("app:/x?state=s&code=")->code, "");
    EXPECT_EQ(read_redirect("app:/x?state=s&code=1")->state, "s");
    // Refused in turn: a longer name that merely starts with "code", a redirect without a scheme,
    // and a code that sits in the fragment, where a "?" starts no query.
    EXPECT_FALSE(read_redirect("app:/x?codes=1"));
    EXPECT_FALSE(read_redirect("/x?code=1"));
    EXPECT_FALSE(read_redirect("app:/x#?code=1"));
}

}  // namespace
}  // namespace brindmoor::adapters
