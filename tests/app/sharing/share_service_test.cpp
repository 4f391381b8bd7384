/*
 * Runs share_tone and fetch_shared_tone against a scripted local server and checks the request,
 * the answer and the log. Both check their input before they touch the network, then send a
 * request and turn the outcome into JSON or a text for the user. Details such as the status go to
 * the log and not into that text. A test queues a response before the call that uses it up.
 */
#include "app/sharing/share_service.hpp"

#include <gmock/gmock.h>

#include "app/sharing/share_messages.hpp"
#include "sharing_fixture.hpp"

namespace brindmoor::app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::ScriptedResponse;

// The tone types don't hold unknownKey, so finding it in a request or an answer would mean that
// the text was passed on as it came.
constexpr std::string_view kPayload =
    R"({"sigpath":[],"meta":{"name":"Clean","icon":"","description":"","version":"1","id":"m"},"unknownKey":true})";
constexpr std::string_view kShareFailed =
    "Could not create the share link. Check your internet connection and try again.";
constexpr std::string_view kFetchFailed =
    "Could not load the shared tone. Check your internet connection and try again.";
// Given for a 404 and also for an invalid id, since neither leads to a share.
constexpr std::string_view kGone = "This shared tone no longer exists.";

// Built through read_share_response, so unknownKey is already gone from these tones. They are
// copied out before the temporary share is destroyed.
std::vector<durud::SharedToneEntryDto> one_tone() {
    return read_share_response(R"({"name":"s","tones":[{"name":"Clean","payload":)" + std::string(kPayload) + "}]}")
        ->tones;
}

class ShareServiceTest : public testing::SharingFixture {
  protected:
    SharingEnvironment environment() {
        // The base URL as web_service_base_url gives it: no trailing "/".
        return SharingEnvironment{.http = http, .base_url = server.base_url(), .timeout = std::chrono::seconds(5), .log = log};
    }
    SharingAnswer share(std::optional<std::string> token, std::string id,
                        std::vector<durud::SharedToneEntryDto> tones = one_tone()) {
        // The name is fixed, and the expected request body relies on it being Live.
        return run(share_tone(environment(), std::move(token), std::move(id), "Live", std::move(tones)));
    }
    SharingAnswer fetch(std::string id) { return run(fetch_shared_tone(environment(), std::move(id))); }
};

TEST_F(ShareServiceTest, ShareSendsOnlyTheListedHeadersAndAReWrittenBody) {
    server.enqueue(ScriptedResponse{.status = 201});
    // The response has no body, so the link is built from the base URL and the id sent. It points
    // to /tones/, not to the /api/tones that took the upload.
    EXPECT_EQ(share("t", "abc123"), "\"" + server.base_url() + "/tones/abc123\"");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/tones");
    std::vector<std::string> names;
    for (const auto& [name, value] : requests[0].headers) names.push_back(name);
    // A full match in any order: a further header from the client, such as User-Agent, would fail
    // the test.
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("Host", "Content-Length", "Authorization", "Content-Type"));
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer t");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body, write_share_request("abc123", "Live", one_tone()));
    EXPECT_EQ(requests[0].body.find("unknownKey"), std::string::npos);
    EXPECT_THAT(log_lines(), IsEmpty());
}

TEST_F(ShareServiceTest, ShareStatusesAndFailures) {
    // Both 201 and 204 give a link. The 404 and the 409 share one text for the user, and the log
    // line tells which it was.
    const struct {
        unsigned status;
        bool linked;
        const char* line;
    } cases[] = {
        {201, true, nullptr},
        {204, true, nullptr},
        {404, false, "[share] share upload rejected: status=404 Not Found"},
        {409, false, "[share] share upload rejected: status=409 Conflict"},
    };
    for (const auto& c : cases) {
        server.enqueue(ScriptedResponse{.status = c.status});
        const auto answer = share("t", "abc");
        EXPECT_EQ(answer.has_value(), c.linked) << c.status;
        if (!c.linked) {
            EXPECT_EQ(answer.error(), kShareFailed);
            EXPECT_EQ(log_lines().back(), c.line);
        }
    }
}

TEST_F(ShareServiceTest, ShareRefusedBeforeAnyRequest) {
    // The last case has both a bad id and no tones and gets the text about the id, so the id is
    // checked before the tones. An empty tone list with a good id gets the general text.
    const struct {
        std::optional<std::string> token;
        std::string id;
        std::vector<durud::SharedToneEntryDto> tones;
        std::string_view error;
    } cases[] = {
        {std::nullopt, "abc", one_tone(), "Sign in to your Parrow Gate account to share tones."},
        {"t", "abc", {}, kShareFailed},
        {"t", "../x", one_tone(), "Could not create the share link because its id is not valid."},
        {"t", "a/b", one_tone(), "Could not create the share link because its id is not valid."},
        {"t", "a?b", one_tone(), "Could not create the share link because its id is not valid."},
        {"t", "", one_tone(), "Could not create the share link because its id is not valid."},
        {"t", std::string(33, 'a'), {}, "Could not create the share link because its id is not valid."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(share(c.token, c.id, c.tones), std::unexpected(std::string(c.error))) << c.id;
    }
    // Checked once for the whole loop: a refusal neither sends a request nor writes a line.
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_THAT(log_lines(), IsEmpty());
}

TEST_F(ShareServiceTest, ShareToAServiceThatIsNotThereOrNeverAnswers) {
    // Nothing listens on this port, so this is the failure to connect; the stalled server below is
    // the failure to get a response.
    SharingEnvironment nowhere{.http = http,
                               .base_url = "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()),
                               .timeout = std::chrono::seconds(5),
                               .log = log};
    EXPECT_EQ(run(share_tone(nowhere, "t", "abc", "Live", one_tone())), std::unexpected(std::string(kShareFailed)));
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_TRUE(log_lines()[0].starts_with("[share] share upload failed: ")) << log_lines()[0];

    // From here on the server leaves requests unanswered, so the timeout is what ends both calls.
    server.set_handler([](const test::RecordedRequest&) { return ScriptedResponse::never_answering(); });
    SharingEnvironment stalled = environment();
    stalled.timeout = std::chrono::milliseconds(300);
    EXPECT_EQ(run(share_tone(stalled, "t", "abc", "Live", one_tone())), std::unexpected(std::string(kShareFailed)));
    EXPECT_EQ(run(fetch_shared_tone(stalled, "abc")), std::unexpected(std::string(kFetchFailed)));
    // One line from the failed connection and one from each of the two stalled calls.
    ASSERT_EQ(log_lines().size(), 3u);
    EXPECT_TRUE(log_lines()[1].starts_with("[share] share upload failed: "));
    EXPECT_TRUE(log_lines()[2].starts_with("[share] shared tone fetch failed: "));
}

TEST_F(ShareServiceTest, FetchChecksTheIdBeforeAnyRequest) {
    for (const std::string& id : {std::string(), std::string(33, 'a'), std::string("a-b"), std::string("a_b"),
                                 std::string("a b"), std::string("\xC3\xA9")}) {
        EXPECT_EQ(fetch(id), std::unexpected(std::string(kGone))) << id;
    }
    EXPECT_THAT(server.requests(), IsEmpty());
    server.enqueue(ScriptedResponse{.status = 404});
    // 3 + 29 = 32 characters, the longest id allowed, with both cases and a digit. It must reach
    // the path unchanged.
    const std::string longest = "Ab1" + std::string(29, 'z');
    EXPECT_EQ(fetch(longest), std::unexpected(std::string(kGone)));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/api/tones/" + longest);
    EXPECT_EQ(server.requests()[0].method, "GET");
    // A 404 is an ordinary answer to a fetch and writes no line, unlike the 404 of a share upload.
    EXPECT_THAT(log_lines(), IsEmpty());
}

TEST_F(ShareServiceTest, FetchAnswersTheShareWrittenAgain) {
    // Mixes both forms: the share is an object, its tone an array of name and payload.
    server.enqueue(ScriptedResponse{
        .status = 200,
        .body = R"({"x":1,"name":"Live","tones":[["Clean",)" + std::string(kPayload) + "]]}"});
    const auto answer = fetch("abc");
    ASSERT_TRUE(answer.has_value()) << answer.error();
    // The answer is written anew from the parsed share, so x and unknownKey are gone and the tone
    // has become an object.
    EXPECT_EQ(*answer, write_share_response(ShareResponse{"Live", one_tone()}));
    EXPECT_EQ(answer->find("unknownKey"), std::string::npos);
}

TEST_F(ShareServiceTest, FetchFailuresAndTheirLines) {
    // An empty tone list parses but is refused with a line of its own. A body over the cap counts
    // as "failed" and not as "unreadable", though its spaces wouldn't parse either. 599 has no
    // standard reason phrase, so a placeholder follows the number.
    const struct {
        ScriptedResponse response;
        const char* line_start;
    } cases[] = {
        {{.status = 500}, "[share] shared tone fetch rejected: status=500 Internal Server Error"},
        {{.status = 599}, "[share] shared tone fetch rejected: status=599 <unknown status code>"},
        {{.status = 200, .body = R"({"name":"Live","tones":[]})"}, "[share] shared tone response carried no tones"},
        {{.status = 200, .body = R"({"tones":[]})"}, "[share] shared tone response unreadable: "},
        {{.status = 200, .body = "<html>"}, "[share] shared tone response unreadable: "},
        {{.status = 200, .body = std::string(adapters::kAnswerBodyCap + 1, ' ')},
         "[share] shared tone fetch failed: the answer's body passed the cap of "},
    };
    for (const auto& c : cases) {
        server.enqueue(c.response);
        EXPECT_EQ(fetch("abc"), std::unexpected(std::string(kFetchFailed)));
        // Only the start is compared, as the lines for parse errors and for the cap go on with
        // details.
        EXPECT_TRUE(log_lines().back().starts_with(c.line_start)) << log_lines().back();
    }
}

}  // namespace
}  // namespace brindmoor::app
