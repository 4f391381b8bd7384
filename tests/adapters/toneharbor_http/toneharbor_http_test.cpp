/*
 * Drives ToneharborHttp through the real curl client against a scripted server on the loopback
 * interface. A test queues an answer, runs the call to its end with run_await, then compares both
 * the result and the request the server recorded. The cases fix the exact query strings, which
 * inputs are refused before anything is sent, and how a status or body turns into a CloudError.
 * Preset calls and vault calls word an unreadable answer differently, hence the two messages
 * below.
 */
#include "adapters/toneharbor_http/toneharbor_http.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "adapters/http/curl_http_client.hpp"
#include "support/http/run_await.hpp"
#include "support/http/loopback_http_server.hpp"

namespace brindmoor::adapters {
namespace {

using namespace std::chrono_literals;
using test::LoopbackHttpServer;
using test::ScriptedResponse;
using test::run_await;
using toneharbor::BrowseRequest;
using toneharbor::BrowseScope;
using toneharbor::CloudError;
using Kind = BrowseScope::Kind;

const std::string kUnexpectedHarbor = "Unexpected response from ToneHarbor.";
const std::string kUnexpectedVault = "Unexpected response from ToneVault.";

class ToneharborHttpTest : public ::testing::Test {
  protected:
    // The target and authorization header of the one request sent, or "" when none was.
    std::pair<std::string, std::string> sent() const {
        // The server keeps every request since the fixture was built, so the last one belongs to
        // the call just awaited.
        const auto requests = server.requests();
        if (requests.empty()) return {};
        // "-" stands for a request without the header, which keeps it apart from the empty pair
        // that means no request at all.
        return {requests.back().method + " " + requests.back().target,
                requests.back().header("authorization").value_or("-")};
    }

    // Declared before `client`, whose initialiser asks it for the base URL; the reverse order
    // would read an unbuilt server.
    LoopbackHttpServer server;
    ToneharborHttp client{std::make_shared<CurlHttpClient>(HttpClientSettings{.timeout = 5s}), server.base_url()};
};

TEST_F(ToneharborHttpTest, SendsEachListRequestWithItsQueryInOrder) {
    struct Case {
        BrowseScope scope;
        BrowseRequest request;
        std::optional<std::string> token;
        std::string target;
        std::string authorization;
    };
    // The ampersand would split the query if sent raw, so the keyword must arrive as fat+%26+warm.
    const BrowseRequest search{.keyword = "fat & warm", .page = 2, .page_size = 20};
    // Only the All scope sends the keyword, and sends it even when empty. Featured leaves out
    // preset_for and signal_chain_type, while Created and Library share one target without an
    // order. Escaping differs by place: a space is + in the query but %20 in the path, where the
    // slash of "a b/c" becomes %2F so that the id remains one segment.
    const Case cases[] = {
        {{Kind::All}, search, std::nullopt,
         "GET /v2/preset?page=2&page_size=20&preset_for=durud&signal_chain_type=in1&order=popular&keyword=fat+%26+warm",
         "-"},
        {{Kind::All}, {.keyword = "", .page = 1, .page_size = 8}, "t",
         "GET /v2/preset?page=1&page_size=8&preset_for=durud&signal_chain_type=in1&order=popular&keyword=", "JWT t"},
        {BrowseScope::featured("a b/c"), search, std::nullopt, "GET /v2/featured_preset/a%20b%2Fc?page=2&page_size=20&order=popular",
         "-"},
        {{Kind::Liked}, search, "t", "GET /v2/user_like?page=2&page_size=20&preset_for=durud&signal_chain_type=in1&order=popular",
         "JWT t"},
        {{Kind::Created}, search, "t", "GET /v2/user_create?page=2&page_size=20&preset_for=durud&signal_chain_type=in1",
         "JWT t"},
        {{Kind::Library}, search, "t", "GET /v2/user_create?page=2&page_size=20&preset_for=durud&signal_chain_type=in1",
         "JWT t"},
    };
    for (const auto& c : cases) {
        // Queued before the call, since run_await returns only once the answer has been read.
        server.enqueue({.body = "[]"});
        EXPECT_EQ(run_await(client.browse_presets(c.scope, c.request, c.token)),
                  toneharbor::CloudResult<std::vector<toneharbor::CloudTone>>(std::vector<toneharbor::CloudTone>{}));
        EXPECT_EQ(sent(), std::pair(c.target, c.authorization));
    }
}

TEST_F(ToneharborHttpTest, AccountScopesWithoutATokenAndUnusableIdsSendNothing) {
    // These scopes belong to an account, so a missing token is answered as unauthorized locally,
    // without asking the service.
    for (const Kind kind : {Kind::Liked, Kind::Created, Kind::Library}) {
        EXPECT_EQ(run_await(client.browse_presets(BrowseScope{kind}, BrowseRequest{}, std::nullopt)),
                  std::unexpected(CloudError::unauthorized()));
    }
    // As a path segment, an empty id or a dot segment would make the URL point at another
    // resource. Calls on a single preset report not found; those that list presets or fetch their
    // data report an unexpected response in the wording of their service.
    for (const std::string id : {"", ".", ".."}) {
        EXPECT_EQ(run_await(client.preset_detail(id, "t")), std::unexpected(CloudError::not_found()));
        EXPECT_EQ(run_await(client.like_preset(id, "t")), std::unexpected(CloudError::not_found()));
        EXPECT_EQ(run_await(client.unlike_preset(id, "t")), std::unexpected(CloudError::not_found()));
        EXPECT_EQ(run_await(client.browse_presets(BrowseScope::featured(id), BrowseRequest{}, std::nullopt)),
                  std::unexpected(CloudError::text(kUnexpectedHarbor)));
        EXPECT_EQ(run_await(client.list_bank_presets(id, "t")), std::unexpected(CloudError::text(kUnexpectedVault)));
        EXPECT_EQ(run_await(client.fetch_preset_data(id, {"p"}, "t")),
                  std::unexpected(CloudError::text(kUnexpectedVault)));
    }
    // Checked once after both loops: the server outlives each call, so a single stray request from
    // any of them would show here.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ToneharborHttpTest, ReadsDetailAndLikeAnswersByTheirStatus) {
    // The space after the object is legal JSON whitespace and must not count as trailing text. The
    // id also shows that a dot inside a longer id is accepted, unlike "." alone.
    server.enqueue({.body = R"({"id":"a.b","name":"n"} )"});
    const auto detail = run_await(client.preset_detail("a.b", std::nullopt));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->id, "a.b");
    EXPECT_EQ(sent(), (std::pair<std::string, std::string>("GET /v2/preset/a.b", "-")));

    struct Case {
        ScriptedResponse answer;
        toneharbor::CloudResult<toneharbor::CloudToneLikeResult> result;
    };
    // An empty object is a valid answer and gives the default result. A count must be a JSON
    // integer: 4 is read, while 3.0 and "3" make the whole answer unexpected. 404 and 401 map to
    // their own errors, and a 500 passes on the service's "error" text.
    const Case likes[] = {
        {{.body = "{}"}, toneharbor::CloudToneLikeResult{}},
        {{.body = R"({"success":true,"num_likes":4})"}, toneharbor::CloudToneLikeResult{true, 4}},
        {{.body = R"({"num_likes":3.0})"}, std::unexpected(CloudError::text(kUnexpectedHarbor))},
        {{.body = R"({"num_likes":"3"})"}, std::unexpected(CloudError::text(kUnexpectedHarbor))},
        {{.status = 304}, std::unexpected(CloudError::text(kUnexpectedHarbor))},
        {{.status = 404}, std::unexpected(CloudError::not_found())},
        {{.status = 401}, std::unexpected(CloudError::unauthorized())},
        {{.status = 500, .body = R"({"error":"Oops."})"}, std::unexpected(CloudError::text("Oops."))},
    };
    for (const auto& c : likes) {
        server.enqueue(c.answer);
        EXPECT_EQ(run_await(client.like_preset("x y", "t")), c.result) << c.answer.body;
        EXPECT_EQ(sent(), (std::pair<std::string, std::string>("POST /v2/preset_like/x%20y", "JWT t")));
    }
    // Unliking uses the same path as liking, so the method alone tells the two apart.
    server.enqueue({.body = "{}"});
    (void)run_await(client.unlike_preset("x", "t"));
    EXPECT_EQ(sent().first, "DELETE /v2/preset_like/x");
}

TEST_F(ToneharborHttpTest, ReadsVaultListsWholeOrNotAtAll) {
    // The unknown "extra" field is skipped, so the service may add fields without breaking the
    // list.
    server.enqueue({.body = R"({"list":[{"_id":"b1","name":"One","extra":1}]})"});
    EXPECT_EQ(run_await(client.list_vault_banks("t")),
              (toneharbor::CloudResult<std::vector<toneharbor::VaultBank>>(
                  std::vector<toneharbor::VaultBank>{{"b1", "One"}})));
    EXPECT_EQ(sent(), (std::pair<std::string, std::string>("GET /v2/banks?preset_for=durud", "JWT t")));

    // A null preset_data is a valid entry without data, not a reason to refuse the list.
    server.enqueue({.body = R"({"list":[{"_id":"p","bank_id":"b","name":"P","preset_data":null}]})"});
    const auto presets = run_await(client.fetch_preset_data("b1", {"p1", "p2"}, "t"));
    ASSERT_TRUE(presets);
    EXPECT_EQ(presets->at(0).preset_data, std::nullopt);
    // The ids travel as one parameter: p1 and p2 are joined by a comma, which is then escaped as
    // %2C.
    EXPECT_EQ(sent().first, "GET /v2/banks_preset_data/b1?preset=p1%2Cp2");
    server.enqueue({.body = R"({"list":[]})"});
    (void)run_await(client.fetch_preset_data("b1", {}, "t"));
    // An empty id list still sends the parameter, with nothing after the equals sign.
    EXPECT_EQ(sent().first, "GET /v2/banks_preset_data/b1?preset=");

    // In turn: an entry without a name, text after the object, a repeated key, no list at all, and
    // a status that carries no list. Each must fail as a whole rather than give a shorter or empty
    // list.
    const ScriptedResponse unreadable[] = {
        {.body = R"({"list":[{"_id":"b1"}]})"},
        {.body = R"({"list":[]} x)"},
        {.body = R"({"list":[],"list":[]})"},
        {.body = R"({})"},
        {.status = 304},
    };
    for (const auto& answer : unreadable) {
        server.enqueue(answer);
        EXPECT_EQ(run_await(client.list_vault_banks("t")), std::unexpected(CloudError::text(kUnexpectedVault)))
            << answer.body;
    }
    // An _id and a name suffice for a bank but not for a bank preset.
    server.enqueue({.body = R"({"list":[{"_id":"p","name":"P"}]})"});
    EXPECT_EQ(run_await(client.list_bank_presets("b", "t")), std::unexpected(CloudError::text(kUnexpectedVault)));
    // Here the service's own message wins over the status, whereas the like calls above turn a
    // bare 404 into not_found.
    server.enqueue({.status = 404, .body = R"({"message":"No bank."})"});
    EXPECT_EQ(run_await(client.list_bank_presets("b", "t")), std::unexpected(CloudError::text("No bank.")));
}

TEST_F(ToneharborHttpTest, AnUnreachableServiceOrABadTokenIsTransport) {
    // Nothing listens on this port, so the connection is refused at once instead of running into
    // the five-second timeout.
    ToneharborHttp unreachable(std::make_shared<CurlHttpClient>(HttpClientSettings{.timeout = 5s}),
                               "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()));
    EXPECT_EQ(run_await(unreachable.search_presets(BrowseRequest{}, std::nullopt)),
              std::unexpected(CloudError::transport()));
    // A carriage return cannot stand inside a header value, so the call fails before sending, as
    // the empty request list then confirms.
    EXPECT_EQ(run_await(client.list_vault_banks("bad\rtoken")), std::unexpected(CloudError::transport()));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ToneharborHttpTest, AnAnswerPastTheCapIsTransport) {
    // Spaces between the brackets keep this a valid empty array of two bytes more than the cap, so
    // its size is the only reason to fail.
    server.enqueue({.body = "[" + std::string(kAnswerBodyCap, ' ') + "]"});
    EXPECT_EQ(run_await(client.search_presets(BrowseRequest{}, std::nullopt)), std::unexpected(CloudError::transport()));
}

}  // namespace
}  // namespace brindmoor::adapters
