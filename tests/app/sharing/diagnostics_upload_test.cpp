/*
 * Runs upload_diagnostics against a scripted local server and checks the request, the answer and
 * the line left in the log. A call needs a token and a device id; the heading and the log are then
 * packed into a gzipped JSON document and posted, and the id is read from the response. Tests
 * script the server before they run the upload, and read its requests and the log lines
 * afterwards.
 */
#include "app/sharing/diagnostics_upload.hpp"

#include <gmock/gmock.h>

#include <fstream>

#include "app/sharing/device_id.hpp"
#include "app/sharing/upload_log_text.hpp"
#include "gunzip.hpp"
#include "sharing_fixture.hpp"

namespace brindmoor::app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::ScriptedResponse;

// Shared by rejected, unreadable and failed uploads; the log line is what tells them apart. A 429
// and the refusals before sending have texts of their own.
constexpr std::string_view kSendFailed = "Could not send logs. Check your internet connection and try again.";

// The heading of this machine as it stands in the JSON document.
std::string json_heading() {
    std::string heading = upload_heading();
    // Swaps the closing line feed for the two characters JSON writes for it.
    heading.pop_back();
    return heading + "\\n";
}

class DiagnosticsUploadTest : public testing::SharingFixture {
  protected:
    DiagnosticsEnvironment environment() {
        // With no log_files given, the text comes from the entries of log. A test that wants
        // files, another device id or a shorter timeout changes its own copy.
        return DiagnosticsEnvironment{.service = {.http = http,
                                                  .base_url = server.base_url(),
                                                  .timeout = std::chrono::seconds(5),
                                                  .log = log},
                                      .pool = pool,
                                      .log_files = {},
                                      .home_folder = "/home/alice",
                                      .app_version = "1.3.1",
                                      .bundle_id = "com.brindmoor.tones",
                                      .device_id = [] { return std::optional<std::string>("device"); }};
    }
    // The defaults make a signed-in upload without amp details, so a test names just what it
    // varies.
    SharingAnswer upload(AmpDetails amp = {}, std::optional<std::string> token = "t") {
        return run(upload_diagnostics(environment(), std::move(token), std::move(amp)));
    }
    std::string uploaded_json(std::size_t request = 0) {
        // The fallback makes a body that doesn't inflate show up as a readable mismatch. at()
        // throws when no such request came.
        return testing::gunzip(server.requests().at(request).body).value_or("<not gzip>");
    }

    // Declared in the derived class, so it is destroyed before the inherited members.
    runtime::BlockingPool pool{1};
};

TEST_F(DiagnosticsUploadTest, PostsTheGzippedDocumentWithItsHeadersInOrder) {
    log.append("durud", "connected", false);
    server.enqueue(ScriptedResponse{.status = 201, .body = R"({"id":"abc","x":1})"});
    // The answer is itself JSON, hence the quotes around abc. The extra key x in the response is
    // ignored.
    EXPECT_EQ(upload(AmpDetails{"1.10.8.1", std::nullopt}), "\"abc\"");
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/debug/logs");
    std::vector<std::string> names;
    for (const auto& [name, value] : request.headers) {
        // These two belong to the HTTP transport, so their place is left open; the other three
        // must come in the order below.
        if (name != "Host" && name != "Content-Length") names.push_back(name);
    }
    EXPECT_THAT(names, ElementsAre("Authorization", "Content-Type", "Content-Encoding"));
    EXPECT_EQ(request.header("Authorization"), "Bearer t");
    EXPECT_EQ(request.header("Content-Encoding"), "gzip");
    // The upload's own log line isn't in the document, since it reports the id from the response.
    // The literal 00:00:00.000 holds as long as the fixture's log doesn't take its time from the
    // real clock.
    EXPECT_EQ(uploaded_json(), R"({"device_id":"device","app_version":"1.3.1","log_text":")" +
                                   json_heading() +
                                   R"(00:00:00.000 [durud] connected\n","firmware_version":"1.10.8.1",)"
                                   R"("bundle_id":"com.brindmoor.tones"})");
    EXPECT_EQ(log_lines().back(), "[diag] diagnostics uploaded id=abc");
}

TEST_F(DiagnosticsUploadTest, OptionalAmpDetailsAndTheHeadingAlone) {
    // The response may also be an array with the id in first place. Nothing was logged before this
    // upload, so log_text is the heading alone.
    server.enqueue(ScriptedResponse{.status = 200, .body = R"(["abc"])"});
    EXPECT_EQ(upload(AmpDetails{"", ""}), "\"abc\"");
    EXPECT_EQ(uploaded_json(),
              R"({"device_id":"device","app_version":"1.3.1","log_text":")" + json_heading() +
                  R"(","firmware_version":"","bundle_id":"com.brindmoor.tones","amp_model":""})");
}

TEST_F(DiagnosticsUploadTest, LogFilesAreReadInOrder) {
    const auto folder = std::filesystem::temp_directory_path() / ("brindmoor-diag-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "brindmoor.log.1") << "old\n";
    // The home folder in environment() is /home/alice, so this path must come out as ~/x, without
    // the user's name.
    std::ofstream(folder / "brindmoor.log") << "new /home/alice/x\n";
    auto with_files = environment();
    with_files.log_files = {folder / "brindmoor.log.1", folder / "brindmoor.log"};
    server.enqueue(ScriptedResponse{.status = 200, .body = R"({"id":"abc"})"});
    EXPECT_EQ(run(upload_diagnostics(with_files, "t", {})), "\"abc\"");
    // The closing quote in the pattern pins the end: the older file, the newer one, and nothing
    // after them.
    EXPECT_NE(uploaded_json().find(R"("log_text":")" + json_heading() + R"(old\nnew ~/x\n")"),
              std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST_F(DiagnosticsUploadTest, RefusedBeforeAnyRequest) {
    EXPECT_EQ(upload({}, std::nullopt),
              std::unexpected(std::string("Sign in to your Parrow Gate account to send logs.")));
    auto no_id = environment();
    no_id.device_id = [] { return std::optional<std::string>(); };
    EXPECT_EQ(run(upload_diagnostics(no_id, "t", {})),
              std::unexpected(std::string("Could not determine this device's id.")));
    // Checked once for both refusals: neither a missing token nor a missing device id sends a
    // request or writes a line.
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_THAT(log_lines(), IsEmpty());
}

TEST_F(DiagnosticsUploadTest, AnswersAndTheirLines) {
    // The kind of failure decides the line: an error status is "rejected" and a body without a
    // string id is "unreadable". A body one byte over kAnswerBodyCap is "failed", although its
    // spaces hold no id either. A 429 writes no line and tells the user when to try again.
    const struct {
        ScriptedResponse response;
        std::string_view error;
        const char* line_start;  // nullptr: no line
    } cases[] = {
        {{.status = 429}, "Logs were already sent recently. Please try again in an hour.", nullptr},
        {{.status = 404}, kSendFailed, "[diag] diagnostics upload rejected: status=404 Not Found"},
        {{.status = 500}, kSendFailed, "[diag] diagnostics upload rejected: status=500 Internal Server Error"},
        {{.status = 200, .body = R"({"id":5})"}, kSendFailed, "[diag] diagnostics response unreadable: "},
        {{.status = 200, .body = ""}, kSendFailed, "[diag] diagnostics response unreadable: "},
        {{.status = 200, .body = std::string(adapters::kAnswerBodyCap + 1, ' ')}, kSendFailed,
         "[diag] diagnostics upload failed: the answer's body passed the cap of "},
    };
    for (const auto& c : cases) {
        // The log grows over the whole loop, so the count is compared with the one before this
        // upload.
        const auto before = log_lines().size();
        server.enqueue(c.response);
        EXPECT_EQ(upload(), std::unexpected(std::string(c.error)));
        const auto lines = log_lines();
        if (c.line_start == nullptr) {
            EXPECT_EQ(lines.size(), before);
        } else {
            ASSERT_EQ(lines.size(), before + 1);
            EXPECT_TRUE(lines.back().starts_with(c.line_start)) << lines.back();
        }
    }
}

TEST_F(DiagnosticsUploadTest, AServiceThatNeverAnswersEndsTheCommand) {
    server.set_handler([](const test::RecordedRequest&) { return ScriptedResponse::never_answering(); });
    auto stalled = environment();
    // Much shorter than the 5 seconds of environment(), since the test has to wait it out.
    stalled.service.timeout = std::chrono::milliseconds(300);
    EXPECT_EQ(run(upload_diagnostics(stalled, "t", {})), std::unexpected(std::string(kSendFailed)));
    EXPECT_TRUE(log_lines().back().starts_with("[diag] diagnostics upload failed: ")) << log_lines().back();
}

TEST_F(DiagnosticsUploadTest, TheRawMachineIdNeverLeavesTheMachine) {
    const auto file = std::filesystem::temp_directory_path() / ("brindmoor-mid-" + std::to_string(::getpid()));
    std::ofstream(file) << "0123456789abcdef0123456789abcdef\n";
    auto hashed = environment();
    // Puts the real device_id on the scratch file. file is captured by reference and outlives the
    // call, as run returns with the answer.
    hashed.device_id = [&file] { return device_id("com.brindmoor.tones", std::span(&file, 1)); };
    server.enqueue(ScriptedResponse{.status = 200, .body = R"({"id":"abc"})"});
    EXPECT_EQ(run(upload_diagnostics(hashed, "t", {})), "\"abc\"");
    const std::string json = uploaded_json();
    // The search runs on the inflated JSON, since the raw id wouldn't be recognisable in the
    // compressed body. Finding the hash below shows that the id was read and didn't just go
    // missing.
    EXPECT_EQ(json.find("0123456789abcdef0123456789abcdef"), std::string::npos);
    EXPECT_NE(json.find("7cb7ba92a0e8c76cda973572293d84e811d721d2a0d2339f91b13d720b177d02"), std::string::npos);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace brindmoor::app
